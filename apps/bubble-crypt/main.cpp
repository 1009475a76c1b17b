// bubble-crypt: encrypts files into the game's asset container and back.
//
//   bubble-crypt [--password-file FILE] encrypt|decrypt IN OUT
//
// The password is the first line of FILE, else $BUBBLECORE_ASSET_PASSWORD, else the build's default. It is
// never taken from the command line (which other users can read) and never printed. OUT is replaced in one
// step or not at all (a device such as /dev/stdout is written into, once the result is complete).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
constexpr char kUsage[] = "usage: bubble-crypt [--password-file FILE] encrypt|decrypt IN OUT";

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kFailed;
}

int usage() {
  std::fprintf(stderr, "%s\n", kUsage);
  return kBadUsage;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      reason = std::strerror(errno);
      close(fd);
      return false;
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  close(fd);
  return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t count = write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

bool writeInto(const std::string& path, const uint8_t* data, size_t size, std::string& reason) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = fd >= 0 && writeAll(fd, data, size);
  int error = errno;
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) reason = std::strerror(error);
  return ok;
}

// Writes a hidden temporary file beside the target and renames it over the target, so that a failure
// part way never leaves a truncated file where a good one is expected. Devices and pipes (/dev/stdout
// among them, whatever it is redirected to) are written into, not replaced; a symbolic link is followed.
bool writeOutput(const std::string& path, const uint8_t* data, size_t size, std::string& reason) {
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  const bool special = path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
  if (special || (exists && !S_ISREG(existing.st_mode))) return writeInto(path, data, size, reason);
  std::string targetPath = path;
  if (exists) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      targetPath = resolved;
      std::free(resolved);
    }
  }

  const std::filesystem::path target(targetPath);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // mkstemp creates the file private: keep the mode of the file replaced, or give a new one the usual mode.
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = fchmod(fd, mode) == 0 && writeAll(fd, data, size) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), targetPath.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    reason = std::strerror(error);
  }
  return ok;
}

// The first line of the file, without its line end.
std::optional<std::string> readPasswordFile(const std::string& path, std::string& message) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!readFile(path, bytes, reason)) {
    message = "cannot read " + path + ": " + reason;
    return std::nullopt;
  }
  std::string line(bytes.begin(), bytes.end());
  line.erase(std::min(line.find('\n'), line.size()));
  while (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) {
    message = "the password file " + path + " has an empty first line";
    return std::nullopt;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> passwordFile;
  std::vector<std::string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--password-file") {
      if (i + 1 >= argc || passwordFile) return usage();
      passwordFile = argv[++i];
    } else if (argument == "-h" || argument == "--help") {
      std::printf("%s\n", kUsage);
      return 0;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return usage();
    } else {
      operands.push_back(argument);
    }
  }
  if (operands.size() != 3 || (operands[0] != "encrypt" && operands[0] != "decrypt")) return usage();
  const bool encrypt = operands[0] == "encrypt";
  const std::string& inPath = operands[1];
  const std::string& outPath = operands[2];

  std::string password;
  if (passwordFile) {
    std::string message;
    std::optional<std::string> line = readPasswordFile(*passwordFile, message);
    if (!line) return fail(message);
    password = *line;
  } else {
    password = assetPasswordFromEnvironment();
  }
  const std::vector<uint8_t> key = encodeAssetPassword(password);
  if (key.empty()) return fail("the password is not valid UTF-8");

  std::vector<uint8_t> input;
  std::string reason;
  if (!readFile(inPath, input, reason)) return fail("cannot read " + inPath + ": " + reason);
  const auto inputLength = static_cast<int64_t>(input.size());

  std::vector<uint8_t> output;
  int64_t outputLength = -1;
  if (encrypt) {
    const int64_t containerLength = AESStringCryptLength(inputLength);
    if (containerLength < 0) return fail(inPath + " is too large");
    output.resize(static_cast<size_t>(containerLength));
    outputLength =
        AESStringCrypt(key.data(), key.size(), input.data(), inputLength, output.data(), output.size());
    if (outputLength < 0) return fail("encryption failed");
  } else {
    if (inputLength < kAESStringMinimumLength || std::memcmp(input.data(), "AES", 3) != 0) {
      return fail("not an encrypted container");
    }
    // The plain text is never longer than the container's blocks.
    output.resize(input.size() - kAESStringMinimumLength);
    outputLength =
        AESStringDecrypt(key.data(), key.size(), input.data(), inputLength, output.data(), output.size());
    if (outputLength < 0) return fail("decryption failed: wrong password or damaged file");
  }

  if (!writeOutput(outPath, output.data(), static_cast<size_t>(outputLength), reason)) {
    return fail("cannot write " + outPath + ": " + reason);
  }
  return 0;
}
