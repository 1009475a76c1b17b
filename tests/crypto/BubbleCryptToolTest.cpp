// The bubble-crypt tool, run as a separate process.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/crypto/CryptoTestSupport.h"
#include "tests/support/Prerequisite.h"

namespace {

using cryptotest::Bytes;
using cryptotest::quote;

// Drives the built command-line tool through the shell and checks exit codes, messages and the
// files it leaves. googletest builds a new fixture for each test, so every test starts with its
// own scratch folder and file names such as m1 cannot clash between tests. A test writes its
// inputs there, runs the tool on relative names, then reads the results back. Containers are made
// or opened with the crypto library directly in most checks, so the tool is measured against the
// library and not just against itself.
class BubbleCryptTool : public ::testing::Test {
 protected:
  struct Outcome {
    int exitCode;
    std::string errors;
    Bytes output;
  };

  void SetUp() override {
    BUBBLE_NEEDS(std::filesystem::exists(tool_), "not built: " << tool_);
  }

  // `environmentPassword` unset means the variable is removed for the run.
  Outcome runTool(const std::string& arguments, std::optional<std::string> environmentPassword = {}) {
    // The cd makes the names in the arguments, and those in the error messages, relative to the
    // scratch folder. env -u drops a password inherited from the developer's shell, which would
    // otherwise change the default-password cases.
    std::string command = "cd " + quote(folder_.path().string()) + " && env -u BUBBLECORE_ASSET_PASSWORD ";
    // env applies -u before assignments, so the value given here survives. An empty string sets
    // the variable to empty, which is a different case from leaving it unset.
    if (environmentPassword) command += "BUBBLECORE_ASSET_PASSWORD=" + quote(*environmentPassword) + " ";
    // The arguments go in unquoted so that the shell splits them into words; a file name with a
    // space would need its own quoting.
    command += quote(tool_) + " " + arguments + " > stdout.txt 2> stderr.txt";
    const int exitCode = cryptotest::run(command);
    Outcome outcome{exitCode, cryptotest::readText(folder_ / "stderr.txt"),
                    cryptotest::readBytes(folder_ / "stdout.txt")};
    // Both capture files go before returning, so that files() lists what the test and the tool
    // left and nothing of this helper's.
    std::filesystem::remove(folder_ / "stdout.txt");
    std::filesystem::remove(folder_ / "stderr.txt");
    return outcome;
  }

  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Needs to be an absolute path, because runTool changes folder before starting it.
  const std::string tool_ = BUBBLE_BINARY_DIR "/bin/bubble-crypt";
  cryptotest::ScratchFolder folder_;
};

TEST_F(BubbleCryptTool, RoundTripsThroughTheContainer) {
  const Bytes plain = cryptotest::patternBytes(1000);
  cryptotest::writeBytes(folder_ / "level.tmx", plain);
  ASSERT_EQ(runTool("encrypt level.tmx m1").exitCode, 0);
  const Bytes container = cryptotest::readBytes(folder_ / "m1");
  EXPECT_EQ(static_cast<int64_t>(container.size()), AESStringCryptLength(1000));
  // Opened with the library and the default password: runTool got neither a password file nor a
  // variable.
  EXPECT_EQ(cryptotest::decrypt(container, encodeAssetPassword(defaultAssetPassword())).plain, plain);

  ASSERT_EQ(runTool("decrypt m1 back.tmx").exitCode, 0);
  EXPECT_EQ(cryptotest::readBytes(folder_ / "back.tmx"), plain);
  // The exact set shows that the input is still there and that no temporary file remains.
  EXPECT_EQ(files(), (std::set<std::string>{"level.tmx", "m1", "back.tmx"}));

  // Empty plain text: the smallest container, and back.
  cryptotest::writeBytes(folder_ / "empty", {});
  ASSERT_EQ(runTool("encrypt empty empty.enc").exitCode, 0);
  EXPECT_EQ(cryptotest::readBytes(folder_ / "empty.enc").size(), 53u);
  ASSERT_EQ(runTool("decrypt empty.enc empty.out").exitCode, 0);
  EXPECT_TRUE(cryptotest::readBytes(folder_ / "empty.out").empty());
}

TEST_F(BubbleCryptTool, WritesThroughLinksAndIntoDevices) {
  const Bytes plain = cryptotest::patternBytes(300);
  cryptotest::writeBytes(folder_ / "m1",
                         cryptotest::encrypt(plain, encodeAssetPassword(defaultAssetPassword())));

  // The shell has pointed standard output at stdout.txt, so the plain text arrives in output;
  // equality also rules out any extra text printed there.
  const Outcome printed = runTool("decrypt m1 /dev/stdout");
  EXPECT_EQ(printed.exitCode, 0);
  EXPECT_EQ(printed.output, plain);

  std::filesystem::create_directory(folder_ / "real");
  cryptotest::writeText(folder_ / "real" / "level.tmx", "old");
  // A relative target is resolved from the link's own folder, hence real/level.tmx without the
  // scratch path.
  std::filesystem::create_symlink("real/level.tmx", folder_ / "link.tmx");
  ASSERT_EQ(runTool("decrypt m1 link.tmx").exitCode, 0);
  // Writing a new file and renaming it over the link would leave a regular file here and "old" in
  // the target.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.tmx"));
  EXPECT_EQ(cryptotest::readBytes(folder_ / "real" / "level.tmx"), plain);
}

TEST_F(BubbleCryptTool, PasswordFileThenEnvironmentThenDefault) {
  struct Case {
    std::optional<std::string> fileContent;
    std::optional<std::string> environment;
    std::string arguments;
    std::string expectedPassword;
  };
  // The third case sets an empty variable and still expects the default. The fourth supplies both
  // sources: the file wins, and its "\r\n" is not part of the password. The last puts the option
  // after the operands, with a non-ASCII first line and a second line that must be ignored.
  const Case cases[] = {
      {{}, {}, "encrypt plain out", defaultAssetPassword()},
      {{}, "Env-Pass-01", "encrypt plain out", "Env-Pass-01"},
      {{}, "", "encrypt plain out", defaultAssetPassword()},
      {"File-Pass-1\r\n", "Env-Pass-01", "--password-file pw encrypt plain out", "File-Pass-1"},
      {"\xD0\x9F\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\nsecond line\n",
       {},
       "encrypt plain out --password-file pw",
       "\xD0\x9F\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"},
  };
  const Bytes plain = cryptotest::patternBytes(77);
  cryptotest::writeBytes(folder_ / "plain", plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " / " + c.environment.value_or("(unset)"));
    if (c.fileContent) cryptotest::writeText(folder_ / "pw", *c.fileContent);
    ASSERT_EQ(runTool(c.arguments, c.environment).exitCode, 0);
    const Bytes container = cryptotest::readBytes(folder_ / "out");
    EXPECT_EQ(cryptotest::decrypt(container, encodeAssetPassword(c.expectedPassword)).plain, plain);
  }
}

TEST_F(BubbleCryptTool, FailuresExplainThemselvesAndLeaveOutputAlone) {
  const Bytes container =
      cryptotest::encrypt(cryptotest::patternBytes(64), encodeAssetPassword(defaultAssetPassword()));
  cryptotest::writeBytes(folder_ / "good", container);
  Bytes damaged = container;
  // XOR with 1 changes the byte whatever its value, where assigning a constant might happen to
  // match it.
  damaged[40] ^= 1;
  cryptotest::writeBytes(folder_ / "damaged", damaged);
  // Nine bytes, below the 53 of an empty text's container, so the format message is expected and
  // not the decryption one.
  cryptotest::writeText(folder_ / "short", "AES short");
  Bytes notAes(container);
  notAes[0] = 'X';
  cryptotest::writeBytes(folder_ / "not-aes", notAes);
  cryptotest::writeText(folder_ / "empty-pw", "\n");

  struct Case {
    std::string arguments;
    std::optional<std::string> environment;
    int exitCode;
    std::string message;
  };
  const std::string usage = "usage: bubble-crypt [--password-file FILE] encrypt|decrypt IN OUT\n";
  // Exit code 1 means the request was understood but failed, 2 that the command line itself was
  // refused. A wrong password and a damaged file share one message.
  const Case cases[] = {
      {"decrypt good out", "Wrong-Pass-1", 1, "decryption failed: wrong password or damaged file\n"},
      {"decrypt damaged out", {}, 1, "decryption failed: wrong password or damaged file\n"},
      {"decrypt short out", {}, 1, "not an encrypted container\n"},
      {"decrypt not-aes out", {}, 1, "not an encrypted container\n"},
      {"decrypt missing out", {}, 1, "cannot read missing: No such file or directory\n"},
      {"encrypt good out --password-file nowhere", {}, 1, "cannot read nowhere: No such file or directory\n"},
      {"encrypt good out --password-file empty-pw",
       {},
       1,
       "the password file empty-pw has an empty first line\n"},
      {"", {}, 2, usage},
      {"decrypt good", {}, 2, usage},
      {"scramble good out", {}, 2, usage},
      {"decrypt good out extra", {}, 2, usage},
      {"--password Wrong-Pass-1 decrypt good out", {}, 2, usage},
      {"decrypt good out --password-file", {}, 2, usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Written afresh for each case and before the snapshot: "keep" is lost if the tool opens its
    // output before it knows it can succeed, and the snapshot reveals any stray file.
    cryptotest::writeText(folder_ / "out", "keep");
    const std::set<std::string> before = files();
    const Outcome outcome = runTool(c.arguments, c.environment);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.errors, c.message);
    EXPECT_EQ(cryptotest::readText(folder_ / "out"), "keep");
    EXPECT_EQ(files(), before);
  }
}

}  // namespace
