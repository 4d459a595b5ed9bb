// @brief The C++ face of libcodedistance: the C face (codedistance.h) in classes that own their
// handles and throw codedistance::Error.
//
//   codedistance::Code code = codedistance::greedy(8, 4);   // the 16 words 0, 15, 51, ...
//   code.sort().xorWith(0xFF);
//   code.write("code.txt");
//
// Everything here is inline over the C functions, so the library's binary interface is C's
// alone and the C++ standard library of the program may differ from the library's.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codedistance/codedistance.h"

namespace codedistance {

inline constexpr std::uint32_t MaxBits = CD_MAX_BITS;
inline constexpr std::uint32_t MaxWords = CD_MAX_WORDS;
inline constexpr std::uint32_t DefaultMaxWords = CD_DEFAULT_MAX_WORDS;

// What every failed call throws: the C status and its message.
class Error : public std::runtime_error {
 public:
  Error(cd_status status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  cd_status status() const noexcept { return status_; }

 private:
  cd_status status_;
};

namespace detail {
inline void Check(cd_status status) {
  if (status != CD_OK) throw Error(status, cd_last_error());
}
}  // namespace detail

enum class Form {
  Detect = CD_FORM_DETECT,
  Text = CD_FORM_TEXT,
  Binary = CD_FORM_BINARY,
  Numbers = CD_FORM_NUMBERS,
  Csv = CD_FORM_CSV,
  Json = CD_FORM_JSON,  // written only
  C = CD_FORM_C         // written only
};
enum class Order { Weight = CD_ORDER_WEIGHT, Lex = CD_ORDER_LEX, Best = CD_ORDER_BEST };

using Analysis = cd_analysis;
using Nearest = cd_nearest;
using JobProgress = cd_job_progress;

// Progress and a stop request for an analysis, a report or decoding (Code::analyse, report and
// decode with a job), one at a time.
class Job {
 public:
  // progress, if given, is called on the working thread every interval; what it throws stops
  // the work and comes out of the call.
  explicit Job(std::function<void(const JobProgress&)> progress = {},
               std::chrono::milliseconds interval = std::chrono::milliseconds(1000))
      : progress_(std::move(progress)) {
    detail::Check(cd_job_create(&job_));
    if (!progress_) return;
    const cd_status status =
        cd_job_set_progress(job_, &Job::Report, this, static_cast<std::uint32_t>(interval.count()));
    if (status != CD_OK) {
      const Error error(status, cd_last_error());
      cd_job_free(job_);
      throw error;
    }
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() { cd_job_free(job_); }

  // From any thread: the running work stops within milliseconds, and its call throws Error
  // with CD_STOPPED.
  void stop() noexcept { cd_job_stop(job_); }
  cd_job* handle() noexcept { return job_; }

  // After a call with the job: what the progress function threw, or Error for a failure.
  void finish(cd_status status) {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    detail::Check(status);
  }

 private:
  static int Report(void* user, const cd_job_progress* progress) {
    auto* self = static_cast<Job*>(user);
    try {
      self->progress_(*progress);
      return 0;
    } catch (...) {
      self->failure_ = std::current_exception();
      return 1;
    }
  }

  std::function<void(const JobProgress&)> progress_;
  cd_job* job_ = nullptr;
  std::exception_ptr failure_;
};

// A code: a width of 1 to 32 bits and its words, in order.
class Code {
 public:
  explicit Code(std::uint32_t bits, std::span<const std::uint32_t> words = {}) {
    detail::Check(cd_code_create(bits, words.data(), words.size(), &code_));
  }
  // Takes over a handle of the C face.
  explicit Code(cd_code* handle) noexcept : code_(handle) {}
  Code(Code&& other) noexcept : code_(std::exchange(other.code_, nullptr)) {}
  Code& operator=(Code&& other) noexcept {
    std::swap(code_, other.code_);
    return *this;
  }
  Code(const Code& other) { detail::Check(cd_code_copy(other.code_, &code_)); }
  Code& operator=(const Code& other) {
    if (this != &other) *this = Code(other);
    return *this;
  }
  ~Code() { cd_code_free(code_); }

  // bits 0: the width comes from the file.
  static Code read(const std::string& path, Form form = Form::Detect, std::uint32_t bits = 0) {
    cd_code* code = nullptr;
    detail::Check(cd_code_read(path.c_str(), static_cast<cd_form>(form), bits, &code));
    return Code(code);
  }
  static Code parse(std::string_view bytes, const std::string& name = "input",
                    Form form = Form::Detect, std::uint32_t bits = 0) {
    cd_code* code = nullptr;
    detail::Check(cd_code_parse(bytes.data(), bytes.size(), name.c_str(),
                                static_cast<cd_form>(form), bits, &code));
    return Code(code);
  }

  std::uint32_t bits() const noexcept { return cd_code_bits(code_); }
  std::size_t size() const noexcept { return cd_code_size(code_); }
  std::span<const std::uint32_t> words() const& noexcept { return {cd_code_words(code_), size()}; }
  // Of a temporary code (`for (auto w : greedy(8, 4).words())`), a copy that outlives it.
  std::vector<std::uint32_t> words() const&& {
    const std::span<const std::uint32_t> all = words();
    return {all.begin(), all.end()};
  }
  std::uint32_t operator[](std::size_t i) const noexcept { return cd_code_words(code_)[i]; }
  const cd_code* handle() const noexcept { return code_; }
  // The distance searched for; 0 where it is not known.
  std::uint32_t distance() const noexcept { return cd_code_distance(code_); }
  Code& setDistance(std::uint32_t distance) {
    detail::Check(cd_code_set_distance(code_, distance));
    return *this;
  }
  // The array's name in a C header ("code" unless set).
  Code& setName(const std::string& name) {
    detail::Check(cd_code_set_name(code_, name.c_str()));
    return *this;
  }

  // Any form but Detect; the old file is replaced only once the new one is whole.
  void write(const std::string& path, Form form = Form::Text) const {
    detail::Check(cd_code_write(code_, path.c_str(), static_cast<cd_form>(form)));
  }
  std::string format(Form form = Form::Text) const {
    char* bytes = nullptr;
    std::size_t size = 0;
    detail::Check(cd_code_format(code_, static_cast<cd_form>(form), &bytes, &size));
    std::string result;
    try {
      result.assign(bytes, size);
    } catch (...) {
      cd_free(bytes);
      throw;
    }
    cd_free(bytes);
    return result;
  }

  // The transforms; none changes the count, the width or any distance.
  Code& xorWith(std::uint32_t value) {
    detail::Check(cd_code_xor(code_, value));
    return *this;
  }
  Code& swap(std::uint32_t a, std::uint32_t b) {
    detail::Check(cd_code_swap(code_, a, b));
    return *this;
  }
  // seed: the generator's state, advanced; 0 is where the window and the command line start.
  Code& randomSwaps(std::uint32_t iterations, std::uint32_t& seed) {
    detail::Check(cd_code_random_swaps(code_, iterations, &seed));
    return *this;
  }
  Code& randomSwaps(std::uint32_t iterations) {
    std::uint32_t seed = 0;
    return randomSwaps(iterations, seed);
  }
  Code& sort() {
    detail::Check(cd_code_sort(code_));
    return *this;
  }

  // threads: 0 for every core.
  Analysis analyse(unsigned threads = 0) const {
    Analysis analysis{};
    detail::Check(cd_code_analyse(code_, threads, &analysis));
    return analysis;
  }
  // The nearest code word of each received word; threads: 0 for every core.
  std::vector<Nearest> decode(std::span<const std::uint32_t> received, unsigned threads = 0) const {
    std::vector<Nearest> nearest(received.size());
    detail::Check(cd_code_decode(code_, received.data(), received.size(), threads, nearest.data()));
    return nearest;
  }
  // The same with a job's progress and stop.
  Analysis analyse(unsigned threads, Job& job) const {
    Analysis analysis{};
    job.finish(cd_code_analyse_job(code_, threads, job.handle(), &analysis));
    return analysis;
  }
  std::vector<Nearest> decode(std::span<const std::uint32_t> received, unsigned threads,
                              Job& job) const {
    std::vector<Nearest> nearest(received.size());
    job.finish(cd_code_decode_job(code_, received.data(), received.size(), threads, job.handle(),
                                  nearest.data()));
    return nearest;
  }
  // The command line's report: one "key: value" line each.
  std::string report(unsigned threads = 0) const {
    char* text = nullptr;
    detail::Check(cd_code_report(code_, threads, &text));
    return TakeText(text);
  }
  std::string report(unsigned threads, Job& job) const {
    char* text = nullptr;
    job.finish(cd_code_report_job(code_, threads, job.handle(), &text));
    return TakeText(text);
  }

 private:
  static std::string TakeText(char* text) {
    std::string result;
    try {
      result = text;
    } catch (...) {
      cd_free(text);
      throw;
    }
    cd_free(text);
    return result;
  }

  cd_code* code_ = nullptr;
};

using Progress = cd_progress;

struct SearchOptions {
  std::uint32_t maxWords = DefaultMaxWords;  // 1 to MaxWords
  Order order = Order::Weight;
  std::vector<std::uint32_t> start;  // begun with instead of 0; distance or more apart
  // Candidates of these weights only (default 0 to bits), and never these, in every order.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> weights;
  std::vector<std::uint32_t> excluded;
  unsigned threads = 0;  // 0: every core
  // Called on the searching thread every interval; what it throws stops the search and comes
  // out of run().
  std::function<void(const Progress&)> progress;
  std::chrono::milliseconds interval{1000};
};

// How a search ended; the code holds what it found in every case.
enum class End { Complete = CD_OK, Full = CD_FULL, Stopped = CD_STOPPED };

struct SearchResult {
  Code code;
  End end;
};

class Search {
 public:
  Search(std::uint32_t bits, std::uint32_t distance, SearchOptions options = {})
      : options_(std::move(options)) {
    detail::Check(cd_search_create(bits, distance, &search_));
    try {
      detail::Check(cd_search_set_max_words(search_, options_.maxWords));
      detail::Check(cd_search_set_order(search_, static_cast<cd_order>(options_.order)));
      detail::Check(cd_search_set_start(search_, options_.start.data(), options_.start.size()));
      detail::Check(cd_search_set_threads(search_, options_.threads));
      if (options_.weights) {
        detail::Check(
            cd_search_set_weights(search_, options_.weights->first, options_.weights->second));
      }
      detail::Check(
          cd_search_set_excluded(search_, options_.excluded.data(), options_.excluded.size()));
      if (options_.progress) {
        detail::Check(cd_search_set_progress(
            search_, &Search::Report, this, static_cast<std::uint32_t>(options_.interval.count())));
      }
    } catch (...) {
      cd_search_free(search_);
      throw;
    }
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() { cd_search_free(search_); }

  // Throws Error for a failure, or what the progress function threw.
  SearchResult run() {
    failure_ = nullptr;
    cd_code* code = nullptr;
    const cd_status status = cd_search_run(search_, &code);
    Code result(code);
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (status != CD_OK && status != CD_FULL && status != CD_STOPPED)
      throw Error(status, cd_last_error());
    return {std::move(result), static_cast<End>(status)};
  }
  // From any thread: the running search stops within milliseconds.
  void stop() noexcept { cd_search_stop(search_); }

 private:
  static int Report(void* user, const cd_progress* progress) {
    auto* self = static_cast<Search*>(user);
    try {
      self->options_.progress(*progress);
      return 0;
    } catch (...) {
      self->failure_ = std::current_exception();
      return 1;
    }
  }

  SearchOptions options_;
  cd_search* search_ = nullptr;
  std::exception_ptr failure_;
};

// The code of the whole search, complete, full or stopped (Search::run says which).
inline Code greedy(std::uint32_t bits, std::uint32_t distance, SearchOptions options = {}) {
  return Search(bits, distance, std::move(options)).run().code;
}

}  // namespace codedistance
