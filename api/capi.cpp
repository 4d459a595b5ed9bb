// @brief The C face over the engine: each call checks its arguments, catches whatever the engine
// throws and turns it into a status and a message, so nothing unwinds into a C caller.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "codedistance/codedistance.h"
#include "codeops/analysis.h"
#include "codeops/codefile.h"
#include "codeops/codereader.h"
#include "codeops/decoding.h"
#include "codeops/exports.h"
#include "codeops/listing.h"
#include "codeops/quality.h"
#include "codeops/transforms.h"
#include "search/codetable.h"
#include "search/exception.h"
#include "search/fastsearch.h"
#include "search/greedy.h"
#include "search/lexicode.h"
#include "search/progress.h"

// Codes, searches and jobs are handles here, and the calls build, read, write, transform, analyse,
// decode and search codes through them. Calls that can fail run their body inside Guard, where
// Check and its kin throw a Failure whose text ends in this thread's LastError. Searches,
// analyses, reports and decoding also take EngineLock, and give the engine a poll that a Ticker or
// a stop call triggers through a pending flag. A stop travels out of the engine as a StopSignal,
// which SearchInto and RunJob turn into CD_STOPPED. A code is built whole under a unique_ptr
// before its ownership passes to the caller.
struct cd_code {
  cdist::CodeTable table;
  std::uint32_t distance = 0;  // 0: not known
  std::string name = "code";
};

// The settings of a search. The setters check each value alone; rules that tie several settings
// together wait for CheckStart at the run. Apart from the two atomics these are plain fields read
// without a lock, so they must not be written while another thread runs the search.
struct cd_search {
  std::uint32_t bits = 0;
  std::uint32_t distance = 0;
  std::uint32_t maxWords = CD_DEFAULT_MAX_WORDS;
  unsigned threads = 0;
  // Holds the raw integer of a cd_order, already checked by cd_search_set_order, so that no enum
  // has to be loaded later.
  long long order = CD_ORDER_WEIGHT;
  std::vector<std::uint32_t> start;
  std::uint32_t minWeight = 0;
  // cd_search_create lowers this to the search's bits, the largest weight a word of that width can
  // have.
  std::uint32_t maxWeight = 32;
  std::vector<std::uint32_t> excluded;  // as given
  cd_progress_fn progress = nullptr;
  void* user = nullptr;
  std::uint32_t intervalMs = 1000;
  // Lock-free, so that cd_search_stop may come from a signal handler.
  std::atomic<std::uint8_t> pending{0};
  // Lives on after cd_search_stop until a run ends, so a stop asked for between runs ends the next
  // one.
  std::atomic<bool> stop{false};
};

// The progress callback and stop request for one analysis, report or decoding at a time. JobRun
// points the engine's poll straight at these members, so the job must outlive the call it is
// passed to.
struct cd_job {
  cd_job_progress_fn progress = nullptr;
  void* user = nullptr;
  std::uint32_t intervalMs = 1000;
  // As the search's.
  std::atomic<std::uint8_t> pending{0};
  std::atomic<bool> stop{false};
};

namespace {

// The limits exist twice, as constants for C callers and in the engine. The range checks below use
// the C ones, so the two must stay equal; changing one alone breaks the build here.
static_assert(CD_MAX_WORDS == cdist::LargestCodeCapacity);
static_assert(CD_DEFAULT_MAX_WORDS == cdist::MaxCodeWords);
static_assert(CD_MAX_THREADS == cdist::MaxSearchThreads);
static_assert(std::atomic<std::uint8_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

// One string for each thread, so a failure on one thread does not overwrite the message another is
// about to read.
thread_local std::string LastError;

// The engine runs one search or analysis at a time (its worker threads are one shared pool).
std::mutex EngineMutex;

// Thrown by the checks of this layer, with the status already chosen. It does not derive from
// std::exception, so a handler for that type does not swallow it on the way to Guard.
struct Failure {
  cd_status status;
  std::string message;
};

// Set while this thread holds the engine: a progress callback that calls the engine again would
// wait for itself.
thread_local bool InEngine = false;

// Holds the engine for one call, or refuses a call made from inside another's callback.
class EngineLock {
 public:
  // The flag is tested before the mutex is touched, since locking a std::mutex that the same
  // thread already holds is undefined. When this throws, the destructor does not run, so the outer
  // call's InEngine stays true.
  EngineLock() {
    if (InEngine)
      throw Failure{CD_ERROR_ARGUMENT,
                    "the engine is busy on this thread: a progress callback cannot start a "
                    "search, an analysis or decoding"};
    lock_ = std::unique_lock(EngineMutex);
    InEngine = true;
  }
  // The body runs before lock_ is destroyed, so the flag falls while the mutex is still held.
  ~EngineLock() { InEngine = false; }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

 private:
  std::unique_lock<std::mutex> lock_;
};

// Carries a stop from a poll callback up through the engine. As an empty type of its own it is not
// caught as a cdist::Exception or a std::exception, so a stop cannot be mistaken for a fault.
struct StopSignal {};

// An enum's value as a C caller passed it: any int may arrive, and loading one outside the
// enumerators' range as the enum itself is undefined in C++.
template <class Enum>
long long Raw(const Enum& value) {
  // The value is copied byte by byte from the reference, without reading it as an enum. That is
  // also why the helpers below take a cd_form by reference. A long long holds the result whether
  // the underlying type is a signed or an unsigned int.
  std::underlying_type_t<Enum> raw;
  std::memcpy(&raw, &value, sizeof raw);
  return static_cast<long long>(raw);
}

std::string Range(std::uint64_t min, std::uint64_t max) {
  return std::to_string(min) + " to " + std::to_string(max);
}

// The message is built by the caller before the test, even when ok is true. Whatever goes into it
// must therefore be valid already: a C string has to pass CheckPointer before it is joined into a
// message here.
void Check(bool ok, const std::string& message) {
  if (!ok) throw Failure{CD_ERROR_ARGUMENT, message};
}

// Both ends are allowed. The 64-bit parameters take sizes and 32-bit values alike without cutting
// them.
void CheckRange(const char* name, std::uint64_t value, std::uint64_t min, std::uint64_t max) {
  Check(value >= min && value <= max,
        std::string(name) + " must lie from " + Range(min, max) + ", not " + std::to_string(value));
}

template <class T>
void CheckPointer(const T* pointer, const char* name) {
  Check(pointer != nullptr, std::string(name) + " is a null pointer");
}

// A word fits when nothing is left above its low bits. With 4 bits, 15 >> 4 is 0 and passes, while
// 16 >> 4 is 1 and is refused. At 32 bits any word fits, and the test must be skipped because
// shifting a 32-bit value by 32 is undefined.
void CheckFit(std::uint32_t word, std::size_t at, std::uint32_t bits, const char* what) {
  if (bits < 32 && (word >> bits) != 0)
    throw Failure{CD_ERROR_ARGUMENT, std::string(what) + " " + std::to_string(word) +
                                         " at position " + std::to_string(at) +
                                         " does not fit in " + std::to_string(bits) + " bits"};
}

// Runs body, which returns its status; every failure becomes a status and LastError. Faults of
// the engine (cdist::Exception) count as `engineFault`.
template <class Body>
cd_status Guard(cd_status engineFault, Body&& body) noexcept {
  // The body may also return a status other than CD_OK without throwing, as a stopped or full
  // search does. It then fills message itself, and the text reaches LastError by the same path as
  // a failure's.
  cd_status status;
  std::string message;
  try {
    // The handlers are tried in order, so std::bad_alloc and std::system_error must stand before
    // std::exception, their base, or they would be reported as internal errors.
    status = body(message);
  } catch (const Failure& f) {
    status = f.status;
    message = f.message;
  } catch (const cdist::Exception& e) {
    status = engineFault;
    message = e.what();
  } catch (const std::bad_alloc&) {
    status = CD_ERROR_MEMORY;
    message = "out of memory";
  } catch (const std::system_error& e) {
    status = CD_ERROR_MEMORY;
    message = std::string("the system refused a resource: ") + e.what();
  } catch (const std::exception& e) {
    status = CD_ERROR_INTERNAL;
    message = e.what();
  } catch (...) {
    status = CD_ERROR_INTERNAL;
    message = "unknown failure";
  }
  // A call that succeeds leaves the message of an earlier failure in place, so the status has to
  // be read first.
  if (status != CD_OK) {
    try {
      // Copying the text can itself run out of memory. An empty message is kept then, since an
      // exception leaving this noexcept function would end the process.
      LastError = message;
    } catch (...) {
      LastError.clear();
    }
  }
  return status;
}

// Makes an empty code of the given width with room for count words. The caller copies the words in
// and sets table.count afterwards.
std::unique_ptr<cd_code> NewCode(std::uint32_t bits, std::size_t count) {
  // The size is tested while it is still a size_t; the cast below would cut a count above 32 bits
  // to a small one that looks valid.
  if (count > cdist::LargestCodeCapacity)
    throw Failure{CD_ERROR_ARGUMENT, "a code holds at most " +
                                         std::to_string(cdist::LargestCodeCapacity) +
                                         " words, not " + std::to_string(count)};
  auto code = std::make_unique<cd_code>();
  // A count of 0 still asks for a capacity of 1, so an empty code has a table with room.
  cdist::SetCodeTableCapacity(code->table,
                              std::max<std::uint32_t>(1, static_cast<std::uint32_t>(count)));
  code->table.width = bits;
  return code;
}

std::string ReadFileBytes(const std::string& path) {
  // Cleared first, so that a value left by some earlier call is not reported as the reason this
  // file did not open.
  errno = 0;
  // Through a path, a UTF-8 name reaches Windows' wide file functions.
  std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
  if (!file)
    throw Failure{CD_ERROR_FILE, "Cannot read file " + path + ":\n" +
                                     (errno != 0 ? std::strerror(errno) : "it cannot be opened") +
                                     "."};
  std::string bytes(std::istreambuf_iterator<char>(file), {});
  if (file.bad()) throw Failure{CD_ERROR_FILE, "Cannot read file " + path + "."};
  return bytes;
}

// Maps the forms that can be read. JSON and the C header are missing on purpose of the switch's
// scope: FormatBytes writes them, but here they end in the error below.
cdist::CodeFileForm ReadForm(const cd_form& form) {
  switch (Raw(form)) {
    case CD_FORM_DETECT:
      return cdist::CodeFileForm::Detect;
    case CD_FORM_TEXT:
      return cdist::CodeFileForm::Text;
    case CD_FORM_BINARY:
      return cdist::CodeFileForm::Binary;
    case CD_FORM_NUMBERS:
      return cdist::CodeFileForm::Numbers;
    case CD_FORM_CSV:
      return cdist::CodeFileForm::Csv;
  }
  throw Failure{CD_ERROR_ARGUMENT,
                "form must be one of cd_form's values, not " + std::to_string(Raw(form))};
}

// The shared end of cd_code_read and cd_code_parse. A bits of 0 is let through to the reader,
// unlike in cd_code_create, and the code takes the width the reader returns. The name serves
// messages only; the code's own name stays "code".
cd_status ParseInto(std::string_view bytes, const std::string& name, const cd_form& form,
                    uint32_t bits, cd_code** out) {
  const cdist::CodeFileForm readForm = ReadForm(form);
  CheckRange("bits", bits, 0, 32);
  cdist::ReadCodeResult read;
  try {
    read = cdist::ReadCode(bytes, name, readForm, bits);
  } catch (const cdist::Exception& e) {
    // The reader speaks to the command line; here the width is an argument.
    std::string message = e.what();
    const std::string option = "give it with --bits";
    // The last occurrence is the one replaced, because the message may also contain the caller's
    // input name, which could hold the same text. A message ending in "give it with --bits" ends
    // in "give its bits" instead; one without the phrase passes unchanged.
    if (const std::size_t at = message.rfind(option); at != std::string::npos)
      message.replace(at, option.size(), "give its bits");
    throw Failure{CD_ERROR_FORMAT, message};
  }
  if (read.words.size() > cdist::LargestCodeCapacity)
    throw Failure{CD_ERROR_FORMAT,
                  name + ": more than " + std::to_string(cdist::LargestCodeCapacity) + " words"};
  std::unique_ptr<cd_code> code = NewCode(read.width, read.words.size());
  std::copy(read.words.begin(), read.words.end(), code->table.words);
  code->table.count = static_cast<std::uint32_t>(read.words.size());
  *out = code.release();
  return CD_OK;
}

// Turns the code into the bytes of one form. It also holds the null check on the code for
// cd_code_write and cd_code_format, which do not make their own.
std::string FormatBytes(const cd_code* code, const cd_form& form) {
  CheckPointer(code, "code");
  std::optional<std::uint32_t> distance;
  // An unknown distance, stored as 0, is passed on as an empty optional, so the writers do not
  // take 0 for a real distance. Only the JSON and C forms receive it, and only the C form receives
  // the name.
  if (code->distance != 0) distance = code->distance;
  switch (Raw(form)) {
    case CD_FORM_TEXT:
      return cdist::TextListingBytes(cdist::ListingLines(code->table));
    case CD_FORM_BINARY:
      return cdist::BinaryCodeBytes(code->table);
    case CD_FORM_NUMBERS:
      return cdist::NumbersBytes(code->table);
    case CD_FORM_CSV:
      return cdist::CsvBytes(code->table);
    case CD_FORM_JSON:
      return cdist::JsonBytes(code->table, distance);
    case CD_FORM_C:
      return cdist::CHeaderBytes(code->table, distance, code->name);
  }
  throw Failure{CD_ERROR_ARGUMENT,
                "a code is written in one of cd_form's values but CD_FORM_DETECT, not " +
                    std::to_string(Raw(form))};
}

// The memory comes from malloc because cd_free gives it back with free. For "abc" 4 bytes are
// taken and the last is zero; the size reported to the caller stays 3.
char* CopyOut(const std::string& bytes) {
  // One byte more, so that a text is also a C string.
  char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, bytes.data(), bytes.size());
  copy[bytes.size()] = '\0';
  return copy;
}

cdist::SearchOptions EngineOptions(unsigned threads) {
  cdist::SearchOptions options;
  options.threads = threads;
  options.filter = {};
  return options;
}

// The search's own: its threads and its candidate filter.
cdist::SearchOptions EngineOptions(const cd_search& search) {
  cdist::SearchOptions options = EngineOptions(search.threads);
  options.filter.minWeight = search.minWeight;
  options.filter.maxWeight = search.maxWeight;
  // The list is sorted and freed of duplicates in the copy, so {5, 3, 5} becomes {3, 5} for the
  // engine. The search keeps its own list as given, and CheckStart can name a position the caller
  // recognises.
  options.filter.excluded = search.excluded;
  std::sort(options.filter.excluded.begin(), options.filter.excluded.end());
  options.filter.excluded.erase(
      std::unique(options.filter.excluded.begin(), options.filter.excluded.end()),
      options.filter.excluded.end());
  return options;
}

// Milliseconds cut to 32 bits, which wrap after about 49.7 days. Unsigned subtraction still gives
// the right span across a wrap: from 4294967000 to 200 is 496 ms. Only differences of two ticks
// mean anything.
std::uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sets the search's pending flag every interval, so that it polls and reports.
class Ticker {
 public:
  // The flag is held by reference and must outlive the ticker. The thread sleeps one interval
  // first, so the first beat comes after intervalMs and not at once. A wait that times out raises
  // the flag; one that finds quit_ set ends the loop.
  Ticker(std::atomic<std::uint8_t>& pending, std::uint32_t intervalMs)
      : thread_([this, &pending, intervalMs] {
          std::unique_lock lock(mutex_);
          while (!wake_.wait_for(lock, std::chrono::milliseconds(intervalMs),
                                 [this] { return quit_; })) {
            pending.store(1, std::memory_order_relaxed);
          }
        }) {}
  ~Ticker() {
    {
      // quit_ is changed under the mutex so that the thread cannot test it, miss the change and
      // then sleep through the notification.
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    // The wake-up makes this quick even with an interval of a minute. After the join nothing
    // writes to the pending flag any more, which the code that clears the flag relies on.
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

// A job's poll over one analysis or decoding (none without a job), with its ticker; the run
// ends with the job's stop request cleared.
class JobRun {
 public:
  explicit JobRun(cd_job* job) : job_(job) {
    if (job == nullptr) return;
    // A stop may have been asked for before this run began. Raising pending makes the first poll
    // reach pumpMessages, which sees the stop and throws.
    if (job->stop.load()) job->pending.store(1, std::memory_order_relaxed);
    const std::uint32_t startTime = TickCount();
    poll_.pending = &job->pending;
    poll_.tickCount = TickCount;
    poll_.searchStartTime = startTime;
    poll_.pumpMessages = [job] {
      if (job->stop.load()) throw StopSignal{};
    };
    poll_.showShare = [job, startTime](double done) {
      if (job->progress == nullptr) return;
      const cd_job_progress progress{(TickCount() - startTime) / 1000.0, done};
      // A callback ends the run by returning anything but 0. The stop flag is set as well, so that
      // any further poll before the run unwinds would throw too.
      if (job->progress(job->user, &progress) != 0) {
        job->stop.store(true);
        throw StopSignal{};
      }
    };
    // Without a callback there is nothing to report, so no thread is started and only cd_job_stop
    // raises the flag.
    if (job->progress) ticker_ = std::make_unique<Ticker>(job->pending, job->intervalMs);
  }
  ~JobRun() {
    // The ticker goes first: while its thread lives it could raise pending again after the store
    // below and leave the job with a stale request.
    ticker_.reset();
    if (job_ == nullptr) return;
    job_->pending.store(0, std::memory_order_relaxed);
    job_->stop.store(false);
  }
  JobRun(const JobRun&) = delete;
  JobRun& operator=(const JobRun&) = delete;

  // A null poll is what the engine gets when there is no job; such a run can neither report nor be
  // stopped.
  const cdist::ProgressPoll* Poll() const { return job_ ? &poll_ : nullptr; }

 private:
  cd_job* job_;
  cdist::ProgressPoll poll_;
  std::unique_ptr<Ticker> ticker_;
};

// Runs an analysis or decoding under the engine's lock and a job; a stop gives CD_STOPPED.
template <class Work>
cd_status RunJob(cd_job* job, std::string& message, Work&& work) {
  // The lock is taken before the JobRun and so released after it: the ticker is joined and the
  // job's flags are cleared while the engine is still held. Without a job the call still waits its
  // turn here.
  const EngineLock lock;
  const JobRun run(job);
  try {
    // The work leaves its result in variables of the caller. After CD_STOPPED they hold nothing
    // usable, so callers return before reading them.
    work(run.Poll());
  } catch (const StopSignal&) {
    message = "Process stopped!";
    return CD_STOPPED;
  }
  return CD_OK;
}

// One search by one order into the code; a stop and the word limit end it with its words.
cd_status SearchInto(const cd_search& search, long long order, const cdist::ProgressPoll& poll,
                     cd_code& code, std::string& message) {
  try {
    // The lexicographic search is handed only the filter, so the search's thread setting does not
    // reach it.
    if (order == CD_ORDER_LEX) {
      cdist::RunLexSearch(code.table, search.bits, search.distance, &poll, search.start,
                          EngineOptions(search).filter);
    } else {
      cdist::RunSearch(code.table, search.bits, search.distance, &poll, EngineOptions(search),
                       search.start);
    }
  } catch (const StopSignal&) {
    message = "Process stopped!";
    return CD_STOPPED;
  } catch (const cdist::Exception& e) {
    // A full table is how the word limit is told from a real fault. With a limit of 16, an
    // exception at 16 words becomes CD_FULL and the 16 words stay in the code; at 10 words it is
    // thrown on to Guard.
    if (code.table.count != code.table.capacity) throw;
    message = e.what();
    return CD_FULL;
  }
  return CD_OK;
}

// Checks what depends on several settings at once. The setters may be called in any order, so the
// start words, the excluded words and the limit can be compared only when a run begins.
void CheckStart(const cd_search& search) {
  for (std::size_t i = 0; i < search.start.size(); ++i)
    CheckFit(search.start[i], i, search.bits, "the start word");
  if (const auto pair = cdist::StartWordsTooClose(search.start, search.distance)) {
    const std::uint32_t a = search.start[pair->first];
    const std::uint32_t b = search.start[pair->second];
    // The distance is the number of differing bits. Start words 3 and 5 give 3 ^ 5 = 6, which has
    // two bits set, so they are too close for a search with distance 3.
    throw Failure{CD_ERROR_ARGUMENT, "the start words " + std::to_string(a) + " and " +
                                         std::to_string(b) + " lie at distance " +
                                         std::to_string(std::popcount(a ^ b)) + ", closer than " +
                                         std::to_string(search.distance)};
  }
  for (std::size_t i = 0; i < search.excluded.size(); ++i)
    CheckFit(search.excluded[i], i, search.bits, "the excluded word");
  for (std::uint32_t word : search.start) {
    Check(std::find(search.excluded.begin(), search.excluded.end(), word) == search.excluded.end(),
          "the start word " + std::to_string(word) + " is one of the excluded words");
  }
  // Exactly as many start words as the limit are accepted.
  Check(search.start.size() <= search.maxWords, std::to_string(search.start.size()) +
                                                    " start words are more than the word limit " +
                                                    std::to_string(search.maxWords));
}

}  // namespace

extern "C" {

// Takes any integer a C caller may pass. The names are string literals, so they need no freeing
// and stay valid.
const char* cd_status_name(cd_status status) {
  switch (Raw(status)) {
    case CD_OK:
      return "CD_OK";
    case CD_ERROR_ARGUMENT:
      return "CD_ERROR_ARGUMENT";
    case CD_ERROR_FILE:
      return "CD_ERROR_FILE";
    case CD_ERROR_FORMAT:
      return "CD_ERROR_FORMAT";
    case CD_FULL:
      return "CD_FULL";
    case CD_STOPPED:
      return "CD_STOPPED";
    case CD_ERROR_MEMORY:
      return "CD_ERROR_MEMORY";
    case CD_ERROR_INTERNAL:
      return "CD_ERROR_INTERNAL";
  }
  return "unknown status";
}

// The pointer leads into this thread's string, and a later failing call on the same thread may
// move or rewrite it. A caller that wants to keep the text must copy it first. Before any failure
// the text is empty.
const char* cd_last_error(void) {
  return LastError.c_str();
}

const char* cd_version(void) {
  return CD_LIBRARY_VERSION;
}

// A null words is accepted with a count of 0 and gives an empty code. Words are tested for width
// only: duplicates are kept, and the distance stays 0, not known.
cd_status cd_code_create(uint32_t bits, const uint32_t* words, size_t count, cd_code** out) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(out, "out");
    *out = nullptr;
    CheckRange("bits", bits, 1, 32);
    Check(words != nullptr || count == 0, "words is a null pointer");
    for (std::size_t i = 0; i < count; ++i) CheckFit(words[i], i, bits, "the word");
    std::unique_ptr<cd_code> code = NewCode(bits, count);
    std::copy(words, words + count, code->table.words);
    code->table.count = static_cast<std::uint32_t>(count);
    *out = code.release();
    return CD_OK;
  });
}

cd_status cd_code_copy(const cd_code* code, cd_code** out) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(out, "out");
    *out = nullptr;
    CheckPointer(code, "code");
    // The copy gets room for the words present, not for the source's whole capacity, so copying
    // the result of a search with a high limit does not carry its unused space along.
    std::unique_ptr<cd_code> copy = NewCode(code->table.width, code->table.count);
    std::copy(code->table.words, code->table.words + code->table.count, copy->table.words);
    copy->table.count = code->table.count;
    copy->distance = code->distance;
    copy->name = code->name;
    *out = copy.release();
    return CD_OK;
  });
}

void cd_code_free(cd_code* code) {
  delete code;
}

uint32_t cd_code_bits(const cd_code* code) {
  return code ? code->table.width : 0;
}

size_t cd_code_size(const cd_code* code) {
  return code ? code->table.count : 0;
}

// The words stay the property of the code: the pointer must not go to cd_free, nor be used after
// cd_code_free.
const uint32_t* cd_code_words(const cd_code* code) {
  return code ? code->table.words : nullptr;
}

uint32_t cd_code_distance(const cd_code* code) {
  return code ? code->distance : 0;
}

// Records the distance without comparing any words, so it is the caller's statement about the
// code. A value of 0 makes it unknown again.
cd_status cd_code_set_distance(cd_code* code, uint32_t distance) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(code, "code");
    CheckRange("distance", distance, 0, code->table.width);
    code->distance = distance;
    return CD_OK;
  });
}

cd_status cd_code_set_name(cd_code* code, const char* name) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(code, "code");
    // This has to come before the next check, whose message joins name into a string even when the
    // name is valid.
    CheckPointer(name, "name");
    Check(cdist::IsCIdentifier(name), std::string("name must be a C identifier of at most 63 "
                                                  "characters that is no keyword, not '") +
                                          name + "'");
    code->name = name;
    return CD_OK;
  });
}

cd_status cd_code_read(const char* path, cd_form form, uint32_t bits, cd_code** out) {
  return Guard(CD_ERROR_FORMAT, [&](std::string&) {
    CheckPointer(out, "out");
    *out = nullptr;
    CheckPointer(path, "path");
    Check(*path != '\0', "path is empty");
    // Called only for its check. The form and bits are tested before the disk is touched, so a bad
    // argument is reported as such even when the file is missing too.
    ReadForm(form);
    CheckRange("bits", bits, 0, 32);
    return ParseInto(ReadFileBytes(path), path, form, bits, out);
  });
}

cd_status cd_code_parse(const void* bytes, size_t size, const char* name, cd_form form,
                        uint32_t bits, cd_code** out) {
  return Guard(CD_ERROR_FORMAT, [&](std::string&) {
    CheckPointer(out, "out");
    *out = nullptr;
    Check(bytes != nullptr || size == 0, "bytes is a null pointer");
    // With a null pointer, allowed only for size 0, the view is an empty input and the reader
    // decides what that means.
    const std::string_view view(static_cast<const char*>(bytes), bytes ? size : 0);
    return ParseInto(view, name ? name : "input", form, bits, out);
  });
}

cd_status cd_code_write(const cd_code* code, const char* path, cd_form form) {
  return Guard(CD_ERROR_FILE, [&](std::string&) {
    CheckPointer(path, "path");
    Check(*path != '\0', "path is empty");
    // All bytes are made before the file is touched, so a null code or an unusable form leaves an
    // existing file as it was.
    const std::string bytes = FormatBytes(code, form);
    cdist::SaveFileSafely(path, bytes);
    return CD_OK;
  });
}

cd_status cd_code_format(const cd_code* code, cd_form form, char** bytes, size_t* size) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(bytes, "bytes");
    *bytes = nullptr;
    CheckPointer(size, "size");
    *size = 0;
    // Both outputs are already cleared here, so a failure in formatting or copying leaves the
    // caller with a null pointer and a size of 0. Binary output may contain zero bytes, so the
    // size and not the terminator marks its end.
    const std::string formatted = FormatBytes(code, form);
    *bytes = CopyOut(formatted);
    *size = formatted.size();
    return CD_OK;
  });
}

// The counterpart of CopyOut. Freeing inside the library matters where caller and library have
// separate C runtimes, as can happen on Windows. Handles do not belong here; they have free calls
// of their own.
void cd_free(void* memory) {
  std::free(memory);
}

cd_status cd_code_xor(cd_code* code, uint32_t value) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(code, "code");
    // The largest value has all bits of the width set: 31 for 5 bits. The shift is done in 64 bits
    // because at width 32 a 32-bit shift would be undefined. A value of 0 would change nothing and
    // is refused.
    CheckRange("value", value, 1, (std::uint64_t{1} << code->table.width) - 1);
    cdist::XorAll(code->table, value);
    return CD_OK;
  });
}

cd_status cd_code_swap(cd_code* code, uint32_t a, uint32_t b) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(code, "code");
    // Positions count from 0, so a code of 8 bits accepts 0 to 7. Equal positions pass the check.
    const std::uint32_t top = code->table.width - 1;
    Check(a <= top && b <= top, "the bit positions must lie from " + Range(0, top) + ", not " +
                                    std::to_string(a) + "," + std::to_string(b));
    cdist::SwapBits(code->table, a, b);
    return CD_OK;
  });
}

cd_status cd_code_random_swaps(cd_code* code, uint32_t iterations, uint32_t* seed) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(code, "code");
    CheckRange("iterations", iterations, 1, CD_MAX_RANDOM_SWAPS);
    // The state is written back after the swaps, so passing the same variable again carries on
    // from there. A null seed starts from 0 on each call.
    std::uint32_t state = seed ? *seed : 0;
    cdist::RandomSwaps(code->table, iterations, state);
    if (seed) *seed = state;
    return CD_OK;
  });
}

cd_status cd_code_sort(cd_code* code) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(code, "code");
    cdist::SortWords(code->table);
    return CD_OK;
  });
}

cd_status cd_job_create(cd_job** out) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(out, "out");
    *out = nullptr;
    *out = new cd_job;
    return CD_OK;
  });
}

void cd_job_free(cd_job* job) {
  delete job;
}

cd_status cd_job_set_progress(cd_job* job, cd_job_progress_fn fn, void* user,
                              uint32_t interval_ms) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(job, "job");
    // The lower bound keeps the ticker from waking more than about a hundred times a second. A
    // null fn is allowed and turns reports off.
    CheckRange("interval_ms", interval_ms, 10, 60000);
    job->progress = fn;
    job->user = user;
    job->intervalMs = interval_ms;
    return CD_OK;
  });
}

void cd_job_stop(cd_job* job) {
  if (job == nullptr) return;
  // stop is set before pending, since a poll started by pending looks at stop: the other way
  // round, a poll could fall between the two and find nothing to do. With no run under way, the
  // request waits for the job's next one.
  job->stop.store(true);
  job->pending.store(1, std::memory_order_relaxed);
}

cd_status cd_code_analyse_job(const cd_code* code, unsigned threads, cd_job* job,
                              cd_analysis* out) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string& message) {
    CheckPointer(code, "code");
    CheckPointer(out, "out");
    CheckRange("threads", threads, 0, CD_MAX_THREADS);
    cdist::CodeAnalysis analysis;
    const cd_status status = RunJob(job, message, [&](const cdist::ProgressPoll* poll) {
      analysis = cdist::AnalyseCode(code->table, poll, EngineOptions(threads));
    });
    if (status != CD_OK) return status;
    // The result is built aside and copied to out at the end, so a stopped or failed analysis
    // leaves the caller's struct untouched. The braces zero it, so array entries the copies below
    // do not reach are 0.
    cd_analysis result{};
    result.bits = analysis.bits;
    result.words = analysis.words;
    result.duplicates = analysis.duplicates;
    result.has_minimum_distance = analysis.minimumDistance.has_value();
    // A minimum of 0 is ambiguous by itself, as it also stands for "none"; has_minimum_distance
    // tells the two apart.
    result.minimum_distance = analysis.minimumDistance.value_or(0);
    result.closest_first = analysis.closestPair.first;
    result.closest_second = analysis.closestPair.second;
    result.linear = analysis.linear;
    // These copies have no bounds check: the arrays of cd_analysis must be at least as long as the
    // engine's.
    std::copy(analysis.weights.begin(), analysis.weights.end(), result.weights);
    std::copy(analysis.distances.begin(), analysis.distances.end(), result.distances);
    *out = result;
    return CD_OK;
  });
}

cd_status cd_code_analyse(const cd_code* code, unsigned threads, cd_analysis* out) {
  return cd_code_analyse_job(code, threads, nullptr, out);
}

cd_status cd_code_report_job(const cd_code* code, unsigned threads, cd_job* job, char** text) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string& message) {
    CheckPointer(text, "text");
    *text = nullptr;
    CheckPointer(code, "code");
    CheckRange("threads", threads, 0, CD_MAX_THREADS);
    std::string report;
    const cd_status status = RunJob(job, message, [&](const cdist::ProgressPoll* poll) {
      // Only the analysis is given the poll. Once it is done, the writing of the report neither
      // reports progress nor stops on request.
      report = cdist::ReportWithQuality(
          code->table, cdist::AnalyseCode(code->table, poll, EngineOptions(threads)));
    });
    if (status != CD_OK) return status;
    *text = CopyOut(report);
    return CD_OK;
  });
}

cd_status cd_code_report(const cd_code* code, unsigned threads, char** text) {
  return cd_code_report_job(code, threads, nullptr, text);
}

cd_status cd_code_decode_job(const cd_code* code, const uint32_t* received, size_t count,
                             unsigned threads, cd_job* job, cd_nearest* out) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string& message) {
    CheckPointer(code, "code");
    Check(received != nullptr || count == 0, "received is a null pointer");
    Check(out != nullptr || count == 0, "out is a null pointer");
    CheckRange("threads", threads, 0, CD_MAX_THREADS);
    // An empty code has no nearest word to give, so it is refused even when count is 0.
    Check(code->table.count != 0, "decoding needs a code of at least one word");
    for (std::size_t i = 0; i < count; ++i)
      CheckFit(received[i], i, code->table.width, "the received word");
    std::vector<cdist::NearestWord> nearest;
    const cd_status status = RunJob(job, message, [&](const cdist::ProgressPoll* poll) {
      nearest = cdist::DecodeWords(code->table, {received, count}, poll, EngineOptions(threads));
    });
    if (status != CD_OK) return status;
    // The answers are written only after the whole run has succeeded, in the order of the received
    // words: out[i] belongs to received[i]. On a stop or failure out is left alone.
    for (std::size_t i = 0; i < count; ++i)
      out[i] = cd_nearest{nearest[i].index, nearest[i].distance, nearest[i].count};
    return CD_OK;
  });
}

cd_status cd_code_decode(const cd_code* code, const uint32_t* received, size_t count,
                         unsigned threads, cd_nearest* out) {
  return cd_code_decode_job(code, received, count, threads, nullptr, out);
}

cd_status cd_search_create(uint32_t bits, uint32_t distance, cd_search** out) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(out, "out");
    *out = nullptr;
    CheckRange("bits", bits, 1, 32);
    CheckRange("distance", distance, 1, bits);
    auto search = std::make_unique<cd_search>();
    search->bits = bits;
    search->distance = distance;
    // Replaces the default of 32 so that the range spans exactly the weights this width allows, 0
    // to bits.
    search->maxWeight = bits;
    *out = search.release();
    return CD_OK;
  });
}

void cd_search_free(cd_search* search) {
  delete search;
}

// The limit becomes the capacity of the table a run fills, and reaching it can end the run with
// CD_FULL.
cd_status cd_search_set_max_words(cd_search* search, uint32_t max_words) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(search, "search");
    CheckRange("max_words", max_words, 1, CD_MAX_WORDS);
    search->maxWords = max_words;
    return CD_OK;
  });
}

cd_status cd_search_set_threads(cd_search* search, unsigned threads) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(search, "search");
    CheckRange("threads", threads, 0, CD_MAX_THREADS);
    search->threads = threads;
    return CD_OK;
  });
}

cd_status cd_search_set_order(cd_search* search, cd_order order) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(search, "search");
    Check(
        Raw(order) == CD_ORDER_WEIGHT || Raw(order) == CD_ORDER_LEX || Raw(order) == CD_ORDER_BEST,
        "order must be one of cd_order's values, not " + std::to_string(Raw(order)));
    search->order = Raw(order);
    return CD_OK;
  });
}

cd_status cd_search_set_weights(cd_search* search, uint32_t min_weight, uint32_t max_weight) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(search, "search");
    CheckRange("min_weight", min_weight, 0, search->bits);
    CheckRange("max_weight", max_weight, 0, search->bits);
    // Equal bounds are allowed and restrict the search to a single weight.
    Check(min_weight <= max_weight, "the weights " + std::to_string(min_weight) + " to " +
                                        std::to_string(max_weight) +
                                        " are reversed: min_weight must not exceed max_weight");
    search->minWeight = min_weight;
    search->maxWeight = max_weight;
    return CD_OK;
  });
}

cd_status cd_search_set_excluded(cd_search* search, const uint32_t* words, size_t count) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(search, "search");
    Check(words != nullptr || count == 0, "words is a null pointer");
    Check(count <= CD_MAX_WORDS, "a search excludes at most " + std::to_string(CD_MAX_WORDS) +
                                     " words, not " + std::to_string(count));
    // Replaces the earlier list, so a count of 0 clears it. The words are copied, and the caller's
    // array may go away. Whether they fit the width is tested at the run.
    search->excluded.assign(words, words + count);
    return CD_OK;
  });
}

cd_status cd_search_set_start(cd_search* search, const uint32_t* words, size_t count) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(search, "search");
    Check(words != nullptr || count == 0, "words is a null pointer");
    Check(count <= CD_MAX_WORDS, "a search begins with at most " + std::to_string(CD_MAX_WORDS) +
                                     " start words, not " + std::to_string(count));
    // The order is kept, and so are duplicates; CheckStart judges the words against each other
    // when the search runs.
    search->start.assign(words, words + count);
    return CD_OK;
  });
}

cd_status cd_search_set_progress(cd_search* search, cd_progress_fn fn, void* user,
                                 uint32_t interval_ms) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string&) {
    CheckPointer(search, "search");
    CheckRange("interval_ms", interval_ms, 10, 60000);
    search->progress = fn;
    search->user = user;
    search->intervalMs = interval_ms;
    return CD_OK;
  });
}

// Does nothing but store to lock-free atomics. It stays outside Guard because setting LastError
// could allocate, which a signal handler must not do.
void cd_search_stop(cd_search* search) {
  if (search == nullptr) return;
  search->stop.store(true);
  search->pending.store(1, std::memory_order_relaxed);
}

cd_status cd_search_run(cd_search* search, cd_code** out) {
  return Guard(CD_ERROR_INTERNAL, [&](std::string& message) {
    CheckPointer(out, "out");
    *out = nullptr;
    CheckPointer(search, "search");
    // A run ends with its stop request cleared, whatever way it ends.
    struct ClearStop {
      cd_search* search;
      ~ClearStop() { search->stop.store(false); }
    } clearStop{search};
    // Runs before the engine is locked, so unusable settings are reported at once instead of after
    // another thread's long search.
    CheckStart(*search);
    std::unique_ptr<cd_code> code = NewCode(search->bits, 0);
    cdist::SetCodeTableCapacity(code->table, search->maxWords);
    code->distance = search->distance;

    const EngineLock lock;
    if (search->stop.load()) search->pending.store(1, std::memory_order_relaxed);
    // Taken once for the whole run: with CD_ORDER_BEST the elapsed time goes on through the second
    // search, though its weight and count begin afresh.
    const std::uint32_t startTime = TickCount();
    cdist::ProgressPoll poll;
    poll.pending = &search->pending;
    poll.tickCount = TickCount;
    poll.searchStartTime = startTime;
    poll.pumpMessages = [search] {
      if (search->stop.load()) throw StopSignal{};
    };
    // Only the ticker's beats get this far: a poll made for a stop ends in the pump.
    poll.showState = [search, startTime](std::uint32_t weight, std::uint32_t count) {
      if (search->progress == nullptr) return;
      const cd_progress progress{(TickCount() - startTime) / 1000.0, weight, count};
      if (search->progress(search->user, &progress) != 0) {
        search->stop.store(true);
        throw StopSignal{};
      }
    };
    std::unique_ptr<Ticker> ticker;
    if (search->progress) ticker = std::make_unique<Ticker>(search->pending, search->intervalMs);
    cd_status status;
    if (search->order != CD_ORDER_BEST) {
      status = SearchInto(*search, search->order, poll, *code, message);
    } else {
      // Both orders; the larger code is kept, the weight order's on a tie.
      status = SearchInto(*search, CD_ORDER_WEIGHT, poll, *code, message);
      // CD_FULL does not end the comparison, as the other order may still be tried; after a stop
      // it is skipped.
      if (status != CD_STOPPED) {
        std::unique_ptr<cd_code> lex = NewCode(search->bits, 0);
        cdist::SetCodeTableCapacity(lex->table, search->maxWords);
        lex->distance = search->distance;
        std::string lexMessage;
        const cd_status lexStatus = SearchInto(*search, CD_ORDER_LEX, poll, *lex, lexMessage);
        // Status and message follow the code that is kept. With 16 words by weight and 20 by lex,
        // lex's code, status and message are taken; with 16 each, the weight order's remain. If
        // weight has filled the limit, lex cannot exceed it and CD_FULL stands.
        if (lex->table.count > code->table.count) {
          std::swap(code, lex);
          status = lexStatus;
          message = lexMessage;
        }
        // The run was cut short even if the weight order's finished code is the one kept, so the
        // caller is told of the stop.
        if (lexStatus == CD_STOPPED) {
          status = CD_STOPPED;
          message = lexMessage;
        }
      }
    }
    // Joined before pending is cleared, so that a late beat cannot raise the flag again.
    ticker.reset();
    search->pending.store(0, std::memory_order_relaxed);
    *out = code.release();
    // The code is handed over with CD_STOPPED and CD_FULL too, holding the words found so far, and
    // the caller must free it in those cases as well.
    return status;
  });
}

}  // extern "C"
