// A JNI environment of our own that knows only strings, so that the desktop host and tests call
// the exported native functions exactly as Java calls them. Only the string functions that the
// native side uses are there (GetStringLength, GetStringRegion, NewString, DeleteLocalRef); every
// other slot of the function table is empty.
#pragma once
#include <jni.h>

#include <string>

namespace host {

JNIEnv* localJniEnv();

// A Java string made of UTF-8 text (or a null one), alive while this object is.
class LocalJString {
 public:
  explicit LocalJString(const std::string& utf8);
  // A Java string of UTF-16 units as given, unpaired surrogates included.
  explicit LocalJString(std::u16string units);
  LocalJString();  // null
  ~LocalJString();
  LocalJString(const LocalJString&) = delete;
  LocalJString& operator=(const LocalJString&) = delete;
  jstring get() const { return string_; }

 private:
  jstring string_ = nullptr;
};

// The UTF-16 units of a string made by this environment (NewString or LocalJString).
const std::u16string& localJStringUnits(jstring string);

}  // namespace host
