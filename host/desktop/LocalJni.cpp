/*
 * Represents each Java string as a heap-allocated LocalString whose address is cast to jstring, so
 * native code can be called without a JVM. Strings come from NewString or LocalJString, and the
 * functions in the table cast the handle back to read or free it.
 */
#include "host/desktop/LocalJni.h"

#include "engine/jni/JniHelper.h"

namespace host {
namespace {

// What a jstring of this environment points at.
struct LocalString {
  std::u16string units;
};

// The cast is unchecked: only handles made here may be passed in, and a null one must not be
// dereferenced.
LocalString* unwrap(jstring string) { return reinterpret_cast<LocalString*>(string); }

jsize JNICALL getStringLength(JNIEnv*, jstring string) { return static_cast<jsize>(unwrap(string)->units.size()); }

// The caller keeps start + length within the string; no terminator is written.
void JNICALL getStringRegion(JNIEnv*, jstring string, jsize start, jsize length, jchar* out) {
  const std::u16string& units = unwrap(string)->units;
  for (jsize i = 0; i < length; ++i) out[i] = units[static_cast<size_t>(start + i)];
}

// The caller owns the new string until it passes it to DeleteLocalRef.
jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
  return reinterpret_cast<jstring>(new LocalString{std::u16string(reinterpret_cast<const char16_t*>(units),
                                                                  static_cast<size_t>(length))});
}

// Only strings are ever handed out, so a local reference is always one of them.
void JNICALL deleteLocalRef(JNIEnv*, jobject object) { delete reinterpret_cast<LocalString*>(object); }

JNINativeInterface_ makeTable() {
  JNINativeInterface_ table{};
  table.GetStringLength = getStringLength;
  table.GetStringRegion = getStringRegion;
  table.NewString = newString;
  table.DeleteLocalRef = deleteLocalRef;
  return table;
}

}  // namespace

JNIEnv* localJniEnv() {
  // The environment stores this table's address, so both are static.
  static const JNINativeInterface_ table = makeTable();
  static JNIEnv env{&table};
  return &env;
}

LocalJString::LocalJString(const std::string& utf8) : LocalJString(engine::JniHelper::utf8ToUtf16(utf8)) {}

LocalJString::LocalJString(std::u16string units)
    : string_(reinterpret_cast<jstring>(new LocalString{std::move(units)})) {}

LocalJString::LocalJString() = default;

// A null handle is fine here. A handle from get must not also go to DeleteLocalRef, which would
// free it twice.
LocalJString::~LocalJString() { delete unwrap(string_); }

const std::u16string& localJStringUnits(jstring string) { return unwrap(string)->units; }

}  // namespace host
