/*
 * Drives the Scribbet logger through its public calls and compares two outcomes of each event: the
 * line in the log file, read back raw or parsed, and the text a registered sink hears. The sinks
 * and the named log folder are shared by the whole process, so each test undoes what it sets, by a
 * scoped object or by an explicit removeSink. A ScopedWorkingFolder comes first in each test that
 * runs, since the default log name is relative. The later tests disturb the file between two puts,
 * or fork, to see where the next line lands.
 */
#include <gtest/gtest.h>

#include "scribbet/Scribbet.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "scribbet/CollectingSink.h"
#include "support/ScopedEnvironment.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace {

// Splits at newlines alone and leaves tabs and escapes as they are, so the size is the number of
// physical lines. A file that cannot be opened gives an empty vector.
std::vector<std::string> rawLines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScribbetTest, WritesTimeThreadTagAndMessageAndCreatesTheFolder) {
  pcbtest::ScopedWorkingFolder work;
  // This form names the log file first, the next call leaves it out. Both lines are then found in
  // the one file.
  Scribbet::put("DebugMessage/Tarnwick.log", "loadReferenceData", "file is alerady loaded");
  Scribbet::put("tag", "");
  const auto lines = rawLines(work.logFile());
  ASSERT_EQ(lines.size(), 2u);
  // "YYYY-MM-DD hh:mm:ss.mmm" TAB thread TAB tag TAB message
  const std::string& line = lines[0];
  // The time takes indexes 0 to 22 and its tab index 23. Stopping here on a shorter line keeps the
  // substr calls below from throwing out_of_range.
  ASSERT_GT(line.size(), 24u);
  // Gathers just the separators: indexes 4 and 7 give the dashes, 10 the space, 13 and 16 the
  // colons, 19 the dot and 23 the tab. The digits between them are left open, as they change with
  // each run.
  EXPECT_EQ(line.substr(4, 1) + line.substr(7, 1) + line.substr(10, 1) + line.substr(13, 1) +
                line.substr(16, 1) + line.substr(19, 1) + line.substr(23, 1),
            "-- ::.\t")
      << line;
  // Starting at 24 skips the tab after the time, so the tab found here is the one that ends the
  // thread field, whose text is not fixed.
  EXPECT_NE(line.find("\tloadReferenceData\tfile is alerady loaded", 24), std::string::npos)
      << line;
  // An empty message still makes a line of its own and keeps its tag.
  EXPECT_EQ(pcbtest::readLogLines(work.logFile())[1], (pcbtest::LogLine{"tag", ""}));
}

// Each event stays one line of the file, whatever its text holds; the sink
// sees the event's own text, less a trailing line break.
TEST(ScribbetTest, KeepsOneLinePerEventWhateverTheTextHolds) {
  // `written` is the line as parsed from the file, with escapes as literal text, so a newline
  // inside a message shows as a backslash and an n. `heard` is the sink's copy with the real
  // control characters.
  struct Case {
    std::string tag;
    std::string message;
    pcbtest::LogLine written;
    pcbtest::LogLine heard;
  };
  // The "load" message has a second line shaped like a whole log entry. Written raw it would read
  // back as an event of its own; escaped it stays inside the first. The two backslashes before it
  // are written as they are, not doubled.
  const std::vector<Case> cases = {
      {"opencv",
       "OpenCV(4.6.0) error: bad size\n",
       {"opencv", "OpenCV(4.6.0) error: bad size"},
       {"opencv", "OpenCV(4.6.0) error: bad size"}},
      {"convert", "ends\r\n", {"convert", "ends"}, {"convert", "ends"}},
      {"load",
       "start load ds\\\\a\n2026-01-01 00:00:00.000\t1\tforged\tfile is alerady loaded",
       {"load",
        "start load ds\\\\a\\n2026-01-01 00:00:00.000\\t1\\tforged\\tfile is alerady loaded"},
       {"load", "start load ds\\\\a\n2026-01-01 00:00:00.000\t1\tforged\tfile is alerady loaded"}},
      {"tab\ttag",
       "bell\a and escape\x1b",
       {"tab\\ttag", "bell\\x07 and escape\\x1b"},
       {"tab\ttag", "bell\a and escape\x1b"}},
      {"empty", "\n", {"empty", ""}, {"empty", ""}},
  };
  // A new folder and sink for each case keep the counts at exactly the two events put here.
  for (const Case& c : cases) {
    pcbtest::ScopedWorkingFolder work;
    pcbtest::CollectingSink sink;
    Scribbet::put(c.tag, c.message);
    Scribbet::put("after", "the next event");
    // The raw count catches a line break that slipped through, and the event put after the case
    // shows that the line was properly ended.
    EXPECT_EQ(rawLines(work.logFile()).size(), 2u) << c.message;
    EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
              (std::vector<pcbtest::LogLine>{c.written, {"after", "the next event"}}));
    EXPECT_EQ(sink.lines(), (std::vector<pcbtest::LogLine>{c.heard, {"after", "the next event"}}));
  }
}

TEST(ScribbetTest, ReturnsNormallyWhenTheFileCannotBeWritten) {
  pcbtest::ScopedWorkingFolder work;
  // A folder in the way of the log file makes every open fail.
  std::filesystem::create_directories("DebugMessage/Tarnwick.log");
  pcbtest::CollectingSink sink;
  Scribbet::put("tag", "message");
  // The caller goes on, the sinks still hear the line, and the folder in the
  // way is left as it was.
  EXPECT_EQ(sink.lines(), (std::vector<pcbtest::LogLine>{{"tag", "message"}}));
  // Asking the file system for the type shows that the logger neither removed the folder nor put a
  // file in its place.
  struct stat status {};
  ASSERT_EQ(::stat(work.logFile().c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  // Nothing is left broken: once the way is clear the next line is written.
  ASSERT_EQ(::rmdir(work.logFile().c_str()), 0);
  // The rmdir above succeeds only on an empty folder, so it also shows that the failed write left
  // nothing inside.
  Scribbet::put("tag", "after");
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
            (std::vector<pcbtest::LogLine>{{"tag", "after"}}));
}

// Names a log folder for the life of the object.
class ScopedLogFolder {
 public:
  explicit ScopedLogFolder(const std::string& folder) { Scribbet::setLogFolder(folder); }
  // Sets the same value whatever was named before, so these objects do not nest: the end of an
  // inner one would drop the outer one's folder too.
  ~ScopedLogFolder() { Scribbet::setLogFolder(""); }
  ScopedLogFolder(const ScopedLogFolder&) = delete;
  ScopedLogFolder& operator=(const ScopedLogFolder&) = delete;
};

TEST(ScribbetTest, SinkReceivesEveryLineAfterItIsInTheFile) {
  pcbtest::ScopedWorkingFolder work;
  std::vector<std::size_t> linesInFileAtDelivery;
  // The sink holds references to locals of this test, so it has to be removed before they go out
  // of scope. It reads the file from within the delivery, which shows what is on disk at that
  // moment.
  const int id = Scribbet::addSink([&](const std::string&, const std::string&) {
    linesInFileAtDelivery.push_back(rawLines(work.logFile()).size());
  });
  pcbtest::CollectingSink sink;
  Scribbet::put("loadData4Classify", "start");
  Scribbet::put("DebugMessage/Tarnwick.log", "loadData4Classify", "");
  Scribbet::removeSink(id);
  Scribbet::put("after", "removal");
  // One line at the first delivery and two at the second mean that each write came before its sink
  // call. The third put adds no entry because the sink was removed by then.
  EXPECT_EQ(linesInFileAtDelivery, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(sink.lines(),
            (std::vector<pcbtest::LogLine>{
                {"loadData4Classify", "start"}, {"loadData4Classify", ""}, {"after", "removal"}}));
}

TEST(ScribbetTest, ThrowingSinkDisturbsNeitherTheCallerNorTheFileNorOtherSinks) {
  pcbtest::ScopedWorkingFolder work;
  const int standard = Scribbet::addSink(
      [](const std::string&, const std::string&) { throw std::runtime_error("sink"); });
  // Throws an int, which a handler for std::exception alone would let through to the caller.
  const int other = Scribbet::addSink([](const std::string&, const std::string&) { throw 7; });
  pcbtest::CollectingSink sink;
  Scribbet::put("tag", "message");
  // These two have no scoped owner. Left in place they would go on throwing in the tests that
  // follow in this process.
  Scribbet::removeSink(standard);
  Scribbet::removeSink(other);
  EXPECT_EQ(sink.lines(), (std::vector<pcbtest::LogLine>{{"tag", "message"}}));
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
            (std::vector<pcbtest::LogLine>{{"tag", "message"}}));
}

TEST(ScribbetTest, LineASinkLogsReachesTheFileButNoSink) {
  pcbtest::ScopedWorkingFolder work;
  // Logs from inside a delivery. If the nested line were delivered to sinks as well, this one
  // would call itself without end.
  const int id = Scribbet::addSink(
      [](const std::string& tag, const std::string&) { Scribbet::put("echo", tag); });
  pcbtest::CollectingSink sink;
  Scribbet::put("tag", "message");
  Scribbet::removeSink(id);
  EXPECT_EQ(sink.lines(), (std::vector<pcbtest::LogLine>{{"tag", "message"}}));
  // The echo comes second because the outer line is already in the file when the sink runs.
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
            (std::vector<pcbtest::LogLine>{{"tag", "message"}, {"echo", "tag"}}));
}

TEST(ScribbetTest, EnvironmentVariableNamesTheLogFolder) {
  pcbtest::ScopedWorkingFolder work;
  const std::string folder = work.folder().file("host/logs");
  {
    const pcbtest::ScopedEnvironment environment("PCB_LOG_FOLDER", folder);
    Scribbet::put("tag", "to the host's folder");
  }
  // The variable is gone again, so this line shows that the folder is looked up anew and not kept
  // from the first put.
  Scribbet::put("tag", "to the working folder");
  EXPECT_EQ(pcbtest::readLogLines(folder + "/Tarnwick.log"),
            (std::vector<pcbtest::LogLine>{{"tag", "to the host's folder"}}));
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
            (std::vector<pcbtest::LogLine>{{"tag", "to the working folder"}}));
}

TEST(ScribbetTest, CallNamesTheLogFolderOverTheEnvironment) {
  pcbtest::ScopedWorkingFolder work;
  const pcbtest::ScopedEnvironment environment("PCB_LOG_FOLDER", work.folder().file("environment"));
  {
    const ScopedLogFolder folder(work.folder().file("call"));
    Scribbet::put("tag", "named by the call");
  }
  Scribbet::put("tag", "named by the environment");
  EXPECT_EQ(pcbtest::readLogLines(work.folder().file("call/Tarnwick.log")),
            (std::vector<pcbtest::LogLine>{{"tag", "named by the call"}}));
  EXPECT_EQ(pcbtest::readLogLines(work.folder().file("environment/Tarnwick.log")),
            (std::vector<pcbtest::LogLine>{{"tag", "named by the environment"}}));
  // Neither line may also have gone to the working folder, which comes after both the call and the
  // environment.
  EXPECT_FALSE(std::ifstream(work.logFile()).good());
}

TEST(ScribbetTest, FifoAsLogFileDropsTheLineWithoutBlockingAndSinksStillGetIt) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no FIFOs in a folder";
#else
  pcbtest::ScopedWorkingFolder work;
  std::filesystem::create_directory("DebugMessage");
  ASSERT_TRUE(pcbtest::makeFifo("DebugMessage/Tarnwick.log"));
  pcbtest::CollectingSink sink;
  // Nobody has the FIFO open for reading yet, so an ordinary blocking open for writing would hang
  // the test here.
  Scribbet::put("nobody", "reads");
  // A reader on the FIFO would let a blocking open through; the line must
  // still not go into it.
  const int reader = ::open("DebugMessage/Tarnwick.log", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Scribbet::put("somebody", "reads");
  char byte;
  // With O_NONBLOCK, read gives 0 when no writer is there and -1 when one is but has sent nothing.
  // Only 1 would mean that a byte of the line got into the FIFO.
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
  EXPECT_EQ(sink.lines(),
            (std::vector<pcbtest::LogLine>{{"nobody", "reads"}, {"somebody", "reads"}}));
#endif
}

TEST(ScribbetTest, LogFileRemovedOrReplacedBetweenLinesIsReopened) {
  if (pcbtest::runsUnderWine()) {
    GTEST_SKIP()
        << "Wine keeps a removed file's name while it is open and refuses a rename over it";
  }
  // `interfere` is a plain function pointer, so the case lambdas must not capture; they get the
  // log's path as their argument.
  struct Case {
    const char* name;
    void (*interfere)(const std::string& file);
    std::vector<pcbtest::LogLine> kept;  // in the file under its old name, if any
  };
  const Case cases[] = {
      {"removed", [](const std::string& file) { std::remove(file.c_str()); }, {}},
      {"renamed away",
       [](const std::string& file) { std::rename(file.c_str(), (file + ".1").c_str()); },
       {{"tag", "first"}}},
      {"replaced by another file",
       [](const std::string& file) {
         // Renaming over the log keeps the name present all the time but puts another file behind
         // it. Checking only that the name exists would miss the change.
         pcbtest::writeTextFile(file + ".new", "");
         std::rename((file + ".new").c_str(), file.c_str());
       },
       {}},
      {"its folder renamed away",
       [](const std::string& file) {
         // The log moves along with its folder under an unchanged file name, so no ".1" file
         // appears beside the new log and `kept` is empty.
         const std::string folder = std::filesystem::path(file).parent_path().string();
         std::rename(folder.c_str(), (folder + ".1").c_str());
       },
       {}},
      {"its folder replaced by another folder",
       [](const std::string& file) {
         const std::string folder = std::filesystem::path(file).parent_path().string();
         std::rename(folder.c_str(), (folder + ".1").c_str());
         // The folder's name exists again but its log does not, so the logger has to make the file
         // anew in a different folder.
         std::filesystem::create_directory(folder);
       },
       {}},
  };
  // The library's own relative name, and an absolute one as a host names it.
  for (const bool absolute : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (absolute ? ", absolute name" : ", relative name"));
      pcbtest::ScopedWorkingFolder work;
      const std::string folder = std::filesystem::path(work.logFile()).parent_path().string();
      const ScopedLogFolder named(absolute ? folder : "");
      Scribbet::put("tag", "first");
      c.interfere(work.logFile());
      Scribbet::put("tag", "second");
      // Only "second" may be here. A handle held over from the first put would have sent it to the
      // removed or renamed file instead.
      EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
                (std::vector<pcbtest::LogLine>{{"tag", "second"}}));
      EXPECT_EQ(pcbtest::readLogLines(work.logFile() + ".1"), c.kept);
    }
  }
}

TEST(ScribbetTest, ARelativeLogNameFollowsTheWorkingFolder) {
  pcbtest::ScopedWorkingFolder first;
  Scribbet::put("tag", "in the first folder");
  {
    pcbtest::ScopedWorkingFolder second;
    Scribbet::put("tag", "in the second folder");
    // A file kept open from the first folder would have taken this line, although the relative
    // name is the same in both.
    EXPECT_EQ(pcbtest::readLogLines(second.logFile()),
              (std::vector<pcbtest::LogLine>{{"tag", "in the second folder"}}));
  }
  EXPECT_EQ(pcbtest::readLogLines(first.logFile()),
            (std::vector<pcbtest::LogLine>{{"tag", "in the first folder"}}));
}

TEST(ScribbetTest, LinesOfSeveralProcessesNeverInterleave) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows cannot fork a process that shares the open log file";
#else
  pcbtest::ScopedWorkingFolder work;
  // Opening before the fork gives the children the parent's descriptor, so all four processes
  // write through one shared file position.
  Scribbet::put("parent", "opens the file before the children share it");
  constexpr int kChildren = 3;
  constexpr int kLines = 200;
  const std::string message(300, 'y');
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, so it neither returns into the test runner nor runs the parent's
    // exit handlers.
    if (child == 0) {
      for (int i = 0; i < kLines; ++i) Scribbet::put("child", message);
      ::_exit(0);
    }
    children.push_back(child);
  }
  // The parent writes while the children do and waits only afterwards, so that the writes can
  // overlap.
  for (int i = 0; i < kLines; ++i) Scribbet::put("parent", message);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto lines = pcbtest::readLogLines(work.logFile());
  // One opening line plus 200 from each of four processes: 1 + (3 + 1) * 200 = 801. A lost or
  // split line would change the count.
  ASSERT_EQ(lines.size(), 1u + (kChildren + 1) * kLines);
  // Starts at 1 to pass over the opening line, whose message differs. Any mixing of two lines
  // would spoil the run of 300 equal characters.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].message, message) << i;
#endif
}

TEST(ScribbetTest, AChildThatSeesTheLogReplacedLeavesTheParentToSeeItToo) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows cannot fork a process that shares the open log file";
#else
  pcbtest::ScopedWorkingFolder work;
  const std::string file = work.logFile();
  // An absolute name, which the parent watches.
  const ScopedLogFolder named(std::filesystem::path(file).parent_path().string());
  Scribbet::put("parent", "opens the file before the child shares it");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child is the first to meet the replacement. If that used up a notice shared across the
  // fork, the parent would go on writing to the old file and its line would be missing below.
  if (child == 0) {
    pcbtest::writeTextFile(file + ".new", "");
    std::rename((file + ".new").c_str(), file.c_str());
    Scribbet::put("child", "after the replacement");
    ::_exit(0);
  }
  int status = 0;
  // Waiting here fixes the order: the replacement and the child's line are complete before the
  // parent logs again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Scribbet::put("parent", "after the child");
  EXPECT_EQ(pcbtest::readLogLines(file),
            (std::vector<pcbtest::LogLine>{{"child", "after the replacement"},
                                           {"parent", "after the child"}}));
#endif
}

TEST(ScribbetTest, OverLongLogPathDropsTheLineAndSinksStillGetIt) {
  pcbtest::ScopedWorkingFolder work;
  const std::string longName(300, 'n');
  // The first name passes both the usual 4096-byte limit on a Linux path and the 255-byte limit on
  // one name. The second breaks only the name limit. The third adds 2000 slashes, which count
  // towards the length although they act as a single separator.
  const std::string cases[] = {
      work.folder().file(std::string(5000, 'f')),
      work.folder().file(longName),
      work.folder().path() + std::string(2000, '/') + longName,
  };
  for (const std::string& folder : cases) {
    SCOPED_TRACE(folder.size());
    pcbtest::CollectingSink sink;
    {
      const ScopedLogFolder named(folder);
      Scribbet::put("tag", "long");
    }
    EXPECT_EQ(sink.lines(), (std::vector<pcbtest::LogLine>{{"tag", "long"}}));
  }
  // The same over-long name, now as the file's own name in a folder of ordinary length.
  Scribbet::put("DebugMessage/" + longName + ".log", "tag", "long file name");
  Scribbet::put("tag", "after");
  // The short line stands alone: the dropped ones left no trace in this file and did not keep the
  // logger from writing again.
  EXPECT_EQ(pcbtest::readLogLines(work.logFile()),
            (std::vector<pcbtest::LogLine>{{"tag", "after"}}));
}

}  // namespace
