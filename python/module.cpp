// @brief The Python module codedistance over the library's C face: arguments checked here with
// the command line's messages, the engine run without the GIL, Ctrl-C and progress polled from
// the searching thread.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codedistance/codedistance.h"

namespace py = pybind11;

namespace {

// Owns a handle of the C face.
struct CodeDeleter {
  // unique_ptr calls its deleter for a non-null handle alone, so a CodePtr around null releases
  // nothing.
  void operator()(cd_code* code) const { cd_code_free(code); }
};
using CodePtr = std::unique_ptr<cd_code, CodeDeleter>;
struct SearchDeleter {
  void operator()(cd_search* search) const { cd_search_free(search); }
};
using SearchPtr = std::unique_ptr<cd_search, SearchDeleter>;

// The C face's failures as Python's exceptions.
void Check(cd_status status) {
  if (status == CD_OK) return;
  // Copied into a string before anything else runs, so the text no longer depends on the library's
  // buffer while the exception is built.
  const std::string message = cd_last_error();
  switch (status) {
    case CD_ERROR_ARGUMENT:
    case CD_ERROR_FORMAT:
      throw py::value_error(message);
    case CD_ERROR_FILE:
      // error_already_set takes over whatever Python error is pending, so the error has to be set
      // before the throw. Both steps need the GIL, so Check must run with it held.
      PyErr_SetString(PyExc_OSError, message.c_str());
      throw py::error_already_set();
    case CD_ERROR_MEMORY:
      PyErr_SetString(PyExc_MemoryError, message.c_str());
      throw py::error_already_set();
    default:
      // pybind11 turns this into RuntimeError. CD_FULL and CD_STOPPED would end here as well, so a
      // caller that accepts them has to sort them out before calling Check.
      throw std::runtime_error(message);
  }
}

std::string TypeName(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

std::string Text(py::handle object) {
  return py::str(object).cast<std::string>();
}

// An integer argument from min to max; bool and float are refused.
std::int64_t Integer(py::handle object, const char* name, std::int64_t min, std::int64_t max) {
  // bool is a subclass of int and passes the index test, so it needs a test of its own. Going by
  // __index__ rather than by type lets numpy's integer scalars in.
  if (PyBool_Check(object.ptr()) || !PyIndex_Check(object.ptr()) || PyFloat_Check(object.ptr()))
    throw py::type_error(std::string(name) + " must be an integer, not " + TypeName(object));
  // PyNumber_Index gives a new reference, which value takes over, or null with a Python error
  // pending when __index__ itself raises.
  const py::int_ value = py::reinterpret_steal<py::int_>(PyNumber_Index(object.ptr()));
  if (!value) throw py::error_already_set();
  int overflow = 0;
  // A value beyond 64 bits sets overflow and raises nothing, so 2**70 gets the same range message
  // as any other bad value, with its full digits taken from the Python integer.
  const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || v < min || v > max)
    throw py::value_error(std::string(name) + " must lie from " + std::to_string(min) + " to " +
                          std::to_string(max) + ", not " + Text(value));
  return v;
}

// The position counts from 0: words [1, 2, 9] with bits 3 give "the word 9 at position 2 does not
// fit in 3 bits".
std::string WordFault(const char* what, const std::string& word, std::size_t at,
                      std::uint32_t bits) {
  return std::string(what) + " " + word + " at position " + std::to_string(at) +
         " does not fit in " + std::to_string(bits) + " bits";
}

// Words from a one-dimensional array of integers or any iterable of integers, each checked
// against bits (0: any 32-bit word).
std::vector<std::uint32_t> Words(py::handle object, const char* name, const char* what,
                                 std::uint32_t bits) {
  const std::uint32_t widest = bits == 0 ? 32 : bits;
  // The largest word allowed: 5 bits give 31, 32 bits give 0xFFFFFFFF. It is held in 64 bits so
  // that wider input can be compared before it is narrowed.
  const std::uint64_t limit = widest == 32 ? 0xFFFFFFFFull : (std::uint64_t{1} << widest) - 1;
  std::vector<std::uint32_t> words;
  // Unsigned and signed arrays are converted whole and returned from here. An array of Python
  // objects falls through to the item loop below.
  if (py::isinstance<py::array>(object)) {
    const py::array array = py::reinterpret_borrow<py::array>(object);
    if (array.ndim() != 1)
      throw py::value_error(std::string(name) + " must be one-dimensional, not " +
                            std::to_string(array.ndim()) + "-dimensional");
    const char kind = array.dtype().kind();
    // Kept apart from the signed case because a uint64 above 2**63 - 1 has no int64 equivalent;
    // widening to uint64 keeps every unsigned value exact.
    if (kind == 'u') {
      const auto values = py::array_t<std::uint64_t, py::array::forcecast>::ensure(array);
      if (!values) throw py::error_already_set();
      const auto view = values.unchecked<1>();
      words.reserve(view.shape(0));
      for (py::ssize_t i = 0; i < view.shape(0); ++i) {
        // The test comes before the cast to 32 bits, which would otherwise drop the high bits and
        // turn 2**32 into 0.
        if (view(i) > limit)
          throw py::value_error(WordFault(what, std::to_string(view(i)), i, widest));
        words.push_back(static_cast<std::uint32_t>(view(i)));
      }
      return words;
    }
    if (kind == 'i') {
      const auto values = py::array_t<std::int64_t, py::array::forcecast>::ensure(array);
      if (!values) throw py::error_already_set();
      const auto view = values.unchecked<1>();
      words.reserve(view.shape(0));
      for (py::ssize_t i = 0; i < view.shape(0); ++i) {
        // The sign is tested first, since -1 cast to unsigned becomes the largest 64-bit value.
        // The message still shows the signed number.
        if (view(i) < 0 || static_cast<std::uint64_t>(view(i)) > limit)
          throw py::value_error(WordFault(what, std::to_string(view(i)), i, widest));
        words.push_back(static_cast<std::uint32_t>(view(i)));
      }
      return words;
    }
    // Arrays of bool and float stop here by their type, whatever their values: an array holding
    // 1.0 is refused too.
    if (kind != 'O')
      throw py::type_error(std::string(name) + " must hold integers, not " +
                           std::string(py::str(array.dtype())));
  }
  // str and bytes can be iterated, and bytes would even yield integers, so both are ruled out by
  // name.
  if (!py::isinstance<py::iterable>(object) || py::isinstance<py::str>(object) ||
      py::isinstance<py::bytes>(object))
    throw py::type_error(std::string(name) + " must be a sequence of integers, not " +
                         TypeName(object));
  std::size_t at = 0;
  // The object is walked once and its length is not asked for, so a generator works as well as a
  // list. An empty one gives an empty vector.
  for (py::handle item : object) {
    if (PyBool_Check(item.ptr()) || !PyIndex_Check(item.ptr()))
      throw py::type_error(std::string(name) + " must hold integers, not " + TypeName(item));
    const py::int_ value = py::reinterpret_steal<py::int_>(PyNumber_Index(item.ptr()));
    if (!value) throw py::error_already_set();
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // v < 0 has to come before the cast to unsigned. With bits 4 the limit is 15, so 15 passes and
    // 16 is reported with its position.
    if (overflow != 0 || v < 0 || static_cast<std::uint64_t>(v) > limit)
      throw py::value_error(WordFault(what, Text(value), at, widest));
    words.push_back(static_cast<std::uint32_t>(v));
    ++at;
  }
  return words;
}

// The smallest width that holds every word, at least 1, unless bits is given.
std::uint32_t WidthOf(const std::vector<std::uint32_t>& words, py::handle bits) {
  // A given width is returned without looking at the words; MakeCode has already had Words check
  // them against the same bits.
  if (!bits.is_none()) return static_cast<std::uint32_t>(Integer(bits, "bits", 1, 32));
  std::uint32_t all = 0;
  // The OR has its highest set bit where the widest word has it, so one value stands for the whole
  // list.
  for (std::uint32_t w : words) all |= w;
  // Words 1, 4 and 6 OR to 7; 7 >> 1 and 7 >> 2 are not 0 but 7 >> 3 is, so the width is 3. No
  // words, or zeros alone, give 1. Testing width < 32 first keeps the shift below 32, where it
  // would be undefined for a 32-bit value.
  std::uint32_t width = 1;
  while (width < 32 && (all >> width) != 0) ++width;
  return width;
}

// The words are copied into memory that the array owns, so the caller may free their source as
// soon as this returns.
py::array_t<std::uint32_t> ToArray(const std::uint32_t* words, std::size_t count) {
  py::array_t<std::uint32_t> array(static_cast<py::ssize_t>(count));
  // With a count of 0 the pointer is not touched, so it may be null.
  if (count != 0) std::copy(words, words + count, array.mutable_data());
  return array;
}

py::array_t<std::uint32_t> ToArray(const cd_code* code) {
  return ToArray(cd_code_words(code), cd_code_size(code));
}

CodePtr MakeCode(py::handle words, py::handle bits, const char* name = "words") {
  // bits is converted before Words runs, so a bad width is reported ahead of a bad word. Without
  // bits, 0 lets through whatever fits in 32 bits and the width is then derived from the words.
  std::vector<std::uint32_t> values =
      Words(words, name, "the word",
            bits.is_none() ? 0 : static_cast<std::uint32_t>(Integer(bits, "bits", 1, 32)));
  const std::uint32_t width = WidthOf(values, bits);
  cd_code* code = nullptr;
  // The handle goes to CodePtr only after Check has accepted the status, so callers of MakeCode
  // always receive a created code.
  Check(cd_code_create(width, values.data(), values.size(), &code));
  return CodePtr(code);
}

cd_form ReadFormOf(py::handle format) {
  // None leaves the form for the library to find. The names json and c are refused here;
  // WriteFormOf alone takes them.
  if (format.is_none()) return CD_FORM_DETECT;
  if (!py::isinstance<py::str>(format))
    throw py::type_error("format must be a string, not " + TypeName(format));
  const std::string name = py::str(format);
  if (name == "text") return CD_FORM_TEXT;
  if (name == "bin") return CD_FORM_BINARY;
  if (name == "numbers") return CD_FORM_NUMBERS;
  if (name == "csv") return CD_FORM_CSV;
  throw py::value_error("format must be text, bin, numbers or csv, not '" + name + "'");
}

cd_form WriteFormOf(py::handle format) {
  // Unlike in ReadFormOf, None is refused: there is no content yet from which a form could be
  // found.
  if (!py::isinstance<py::str>(format))
    throw py::type_error("format must be a string, not " + TypeName(format));
  const std::string name = py::str(format);
  if (name == "text") return CD_FORM_TEXT;
  if (name == "bin") return CD_FORM_BINARY;
  if (name == "numbers") return CD_FORM_NUMBERS;
  if (name == "csv") return CD_FORM_CSV;
  if (name == "json") return CD_FORM_JSON;
  if (name == "c") return CD_FORM_C;
  throw py::value_error("format must be text, bin, numbers, csv, json or c, not '" + name + "'");
}

std::string PathOf(py::handle path) {
  // os.fspath returns a str as it is, asks other objects for __fspath__ and raises TypeError if
  // they have none. It may also return bytes, hence the test that follows.
  py::object fspath = py::module_::import("os").attr("fspath")(path);
  if (!py::isinstance<py::str>(fspath))
    throw py::type_error("path must be a str or an os.PathLike of str, not " + TypeName(path));
  // The conversion encodes the path as UTF-8, and that is what the library's file functions
  // receive.
  return py::str(fspath);
}

// What the search's callback needs: the Python progress function and what went wrong in it.
struct SearchState {
  // May hold None, in which case Poll still checks for Ctrl-C but reports nothing.
  py::object progress;
  // The search's own seconds at the last report. Starting from 0 puts the first report about a
  // second into the run.
  double lastReport = 0.0;
  // A Python exception must not unwind through the C library's frames, so it is parked here and
  // thrown once the run has returned.
  std::optional<py::error_already_set> failure;
};

// Every 100 ms on the searching thread: Ctrl-C stops the search; about once a second the
// progress function is called. Whatever either raises stops it too and is raised after.
int Poll(void* user, const cd_progress* progress) {
  auto* state = static_cast<SearchState*>(user);
  // Greedy released the GIL for the run, so it has to be taken again before any Python object or
  // API is touched.
  py::gil_scoped_acquire gil;
  try {
    // Runs the pending signal handlers. Ctrl-C normally makes this nonzero with KeyboardInterrupt
    // set. Python runs handlers on its main thread alone, so on another thread this finds nothing
    // to do.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    // The threshold is a little under a second because polls come in steps of about 0.1 s: one at
    // 0.98 s still reports, where a limit of 1.0 would put it off to the next poll near 1.1 s.
    if (!state->progress.is_none() && progress->seconds - state->lastReport >= 0.95) {
      state->lastReport = progress->seconds;
      state->progress(progress->seconds, progress->weight, progress->count);
    }
    return 0;
  } catch (py::error_already_set& e) {
    // Moved while the GIL is still held, since the exception holds references to Python objects.
    state->failure.emplace(std::move(e));
    // A nonzero result asks the engine to stop. It is returned only after failure is filled, so
    // Greedy can tell the reason.
    return 1;
  }
}

// The same for an analysis or decoding: progress(seconds, done) about once a second.
struct JobState {
  py::object progress;
  double lastReport = 0.0;
  std::optional<py::error_already_set> failure;
};

// Keeps the rules of Poll: take the GIL, check signals, report at most about once a second, and
// let no Python exception out into the library.
int PollJob(void* user, const cd_job_progress* progress) {
  auto* state = static_cast<JobState*>(user);
  py::gil_scoped_acquire gil;
  try {
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (!state->progress.is_none() && progress->seconds - state->lastReport >= 0.95) {
      state->lastReport = progress->seconds;
      state->progress(progress->seconds, progress->done);
    }
    return 0;
  } catch (py::error_already_set& e) {
    state->failure.emplace(std::move(e));
    return 1;
  }
}

struct JobDeleter {
  void operator()(cd_job* job) const { cd_job_free(job); }
};

// A job polled every 100 ms, for Ctrl-C and the progress function; run() calls the engine
// without the GIL and raises what the poll caught, or the failure.
class PythonJob {
 public:
  // The job keeps the address of state_ for its callback, so a PythonJob must stay where it was
  // built and must not be moved.
  explicit PythonJob(py::handle progress) {
    if (!progress.is_none() && !PyCallable_Check(progress.ptr()))
      throw py::type_error("progress must be callable, not " + TypeName(progress));
    state_.progress = py::reinterpret_borrow<py::object>(progress);
    cd_job* handle = nullptr;
    Check(cd_job_create(&handle));
    job_.reset(handle);
    // PollJob gets &state_ back as its user pointer; the cast there relies on exactly this type
    // being passed.
    Check(cd_job_set_progress(job_.get(), PollJob, &state_, 100));
  }

  // call receives the raw job handle and returns a status. It runs without the GIL, so it must not
  // touch Python objects: callers convert their arguments to C++ values first.
  template <class Call>
  void Run(Call&& call) {
    cd_status status;
    {
      // The inner block ends the release before the status is looked at, because throwing a Python
      // error needs the GIL back.
      py::gil_scoped_release released;
      status = call(job_.get());
    }
    // Comes before the status check: when the poll stopped the job, the status only says that it
    // stopped, while failure holds the exception the user should see.
    if (state_.failure) throw std::move(*state_.failure);
    Check(status);
  }

 private:
  JobState state_;
  // Declared after state_ and therefore destroyed before it, so the job is freed while the state
  // it points to still exists.
  std::unique_ptr<cd_job, JobDeleter> job_;
};

py::array_t<std::uint32_t> Greedy(py::handle bits, py::handle distance, py::handle order,
                                  py::handle maxWords, py::handle start, py::handle threads,
                                  py::handle progress, py::handle weights, py::handle exclude) {
  // Every argument is converted to a C++ value before the search is created: the run must not
  // touch Python objects, and a bad argument then costs no engine work.
  const auto n = static_cast<std::uint32_t>(Integer(bits, "bits", 1, 32));
  // The upper limit is n, so bits has to be checked first: with bits 8, a distance of 9 is refused
  // as not lying from 1 to 8.
  const auto d = static_cast<std::uint32_t>(Integer(distance, "distance", 1, n));
  if (!py::isinstance<py::str>(order))
    throw py::type_error("order must be a string, not " + TypeName(order));
  const std::string orderName = Text(order);
  cd_order searchOrder;
  if (orderName == "weight")
    searchOrder = CD_ORDER_WEIGHT;
  else if (orderName == "lex")
    searchOrder = CD_ORDER_LEX;
  else if (orderName == "best")
    searchOrder = CD_ORDER_BEST;
  else
    throw py::value_error("order must be weight, lex or best, not '" + orderName + "'");
  const auto limit = static_cast<std::uint32_t>(Integer(maxWords, "max_words", 1, CD_MAX_WORDS));
  std::vector<std::uint32_t> startWords;
  if (!start.is_none()) startWords = Words(start, "start", "the start word", n);
  // 0 stands for no chosen count. A caller cannot pass it, because Integer accepts threads from 1
  // up.
  unsigned threadCount = 0;
  if (!threads.is_none())
    threadCount = static_cast<unsigned>(Integer(threads, "threads", 1, CD_MAX_THREADS));
  // weights: W alone or a pair (A, B).
  std::optional<std::pair<std::uint32_t, std::uint32_t>> weightRange;
  if (!weights.is_none()) {
    // Only a tuple or a list counts as a pair; other values go to Integer as a single weight.
    if (py::isinstance<py::tuple>(weights) || py::isinstance<py::list>(weights)) {
      const py::sequence pair = py::reinterpret_borrow<py::sequence>(weights);
      if (pair.size() != 2)
        throw py::value_error("weights must be a weight or a pair (A, B), not " +
                              std::to_string(pair.size()) + " values");
      // Both ends are held to 0 to n under the names min_weight and max_weight, so the message
      // says which of the two is wrong.
      weightRange = {static_cast<std::uint32_t>(Integer(pair[0], "min_weight", 0, n)),
                     static_cast<std::uint32_t>(Integer(pair[1], "max_weight", 0, n))};
    } else {
      const auto w = static_cast<std::uint32_t>(Integer(weights, "weights", 0, n));
      // A single weight is a range with equal ends: weights=4 becomes (4, 4).
      weightRange = {w, w};
    }
  }
  std::vector<std::uint32_t> excluded;
  if (!exclude.is_none()) excluded = Words(exclude, "exclude", "the excluded word", n);
  if (!progress.is_none() && !PyCallable_Check(progress.ptr()))
    throw py::type_error("progress must be callable, not " + TypeName(progress));

  cd_search* handle = nullptr;
  Check(cd_search_create(n, d, &handle));
  SearchPtr search(handle);
  Check(cd_search_set_max_words(search.get(), limit));
  Check(cd_search_set_threads(search.get(), threadCount));
  Check(cd_search_set_order(search.get(), searchOrder));
  // Without weights the setter is not called at all, and the search keeps whatever range it was
  // created with.
  if (weightRange)
    Check(cd_search_set_weights(search.get(), weightRange->first, weightRange->second));
  Check(cd_search_set_excluded(search.get(), excluded.data(), excluded.size()));
  Check(cd_search_set_start(search.get(), startWords.data(), startWords.size()));
  // The search is given this object's address, so it has to stay alive until cd_search_run has
  // returned.
  SearchState state;
  state.progress = py::reinterpret_borrow<py::object>(progress);
  Check(cd_search_set_progress(search.get(), Poll, &state, 100));

  cd_code* found = nullptr;
  cd_status status;
  {
    py::gil_scoped_release released;
    // The status is only stored here. Check and the warning below use Python and must wait until
    // the block has taken the GIL back.
    status = cd_search_run(search.get(), &found);
  }
  // Wrapped before anything below can throw, so the words found are freed on the error paths too.
  CodePtr code(found);
  // A stop asked for by Poll leaves here with its Python exception, which is why CD_STOPPED need
  // not be treated as an error below.
  if (state.failure) throw std::move(*state.failure);
  if (status == CD_FULL) {
    // Reaching the word limit is a warning and the words are still returned. When the caller's
    // filters turn warnings into errors, PyErr_WarnEx returns nonzero and that error is raised
    // instead.
    if (PyErr_WarnEx(PyExc_RuntimeWarning, cd_last_error(), 1) != 0) throw py::error_already_set();
  } else if (status != CD_STOPPED) {
    Check(status);
  }
  return ToArray(code.get());
}

// One value of the report: "-" is None, yes and no are bools, "a:b c:d" a dict, "a b" a tuple
// (closest pair) or a list (generator), a number an int; anything else stays text.
py::object ReportValue(const std::string& key, const std::string& text) {
  if (text == "-") return py::none();
  if (text == "yes" || text == "no") return py::bool_(text == "yes");
  std::vector<std::string> parts;
  // Splits at blanks. When no blank is left, find gives npos, min makes it the text's end, and end
  // + 1 finishes the loop. Repeated blanks add no empty parts.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  auto number = [](const std::string& part) -> std::optional<unsigned long long> {
    // Digits alone count as a number, so "12.5%", "4-5" and "-1" do not and keep the value as
    // text.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return {};
    return std::stoull(part);
  };
  // Decided by the key before the plain numbers: "0:1 3:7" becomes {0: 1, 3: 7}.
  if (key.find("distribution") != std::string::npos) {
    py::dict counts;
    for (const std::string& part : parts) {
      const std::size_t colon = part.find(':');
      const auto value = number(part.substr(0, colon));
      // Without a colon there is no count, and that single part makes the whole value stay text
      // rather than giving a partial dict.
      const auto count = colon == std::string::npos ? std::nullopt : number(part.substr(colon + 1));
      if (!value || !count) return py::str(text);
      counts[py::int_(*value)] = py::int_(*count);
    }
    return counts;
  }
  py::list values;
  for (const std::string& part : parts) {
    const auto value = number(part);
    // One part that is not a number turns the whole value back into its text; numbers already
    // collected are dropped.
    if (!value) return py::str(text);
    values.append(py::int_(*value));
  }
  // A lone number becomes an int, but a generator with a single word stays a list, so that callers
  // can always loop over it.
  if (values.size() == 1 && key != "generator") return values[0];
  if (key == "closest pair") return py::tuple(values);
  return values;
}

py::dict Analyse(py::handle words, py::handle bits, py::handle threads, py::handle progress) {
  CodePtr code = MakeCode(words, bits);
  unsigned threadCount = 0;
  if (!threads.is_none())
    threadCount = static_cast<unsigned>(Integer(threads, "threads", 1, CD_MAX_THREADS));
  PythonJob job(progress);
  char* text = nullptr;
  // The lambda fills text through its reference. Run throws on failure, so text is read below only
  // after a report was made.
  job.Run(
      [&](cd_job* handle) { return cd_code_report_job(code.get(), threadCount, handle, &text); });
  // Copied so that the library's buffer can be released at once, before the parsing below can
  // throw.
  const std::string report(text);
  cd_free(text);
  // The report's own keys, blanks as underscores.
  py::dict result;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = std::min(report.find('\n', at), report.size());
    const std::string line = report.substr(at, end - at);
    at = end + 1;
    // The blank after the colon matters: the colons inside a value such as "0:1 3:7" do not match,
    // and the first match separates key from value.
    const std::size_t colon = line.find(": ");
    // A line without that separator is no key and value, and is passed over.
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // ReportValue compares keys with their blanks, as in "closest pair", so the underscores may
    // only be put in afterwards.
    const py::object value = ReportValue(key, line.substr(colon + 2));
    std::replace(key.begin(), key.end(), ' ', '_');
    result[py::str(key)] = value;
  }
  return result;
}

py::tuple Read(py::handle path, py::handle format, py::handle bits) {
  const std::string file = PathOf(path);
  const cd_form form = ReadFormOf(format);
  // 0 tells the library that no width was given; a caller's own width lies from 1 to 32.
  const auto width = bits.is_none() ? 0u : static_cast<std::uint32_t>(Integer(bits, "bits", 1, 32));
  cd_code* found = nullptr;
  cd_status status;
  {
    // File access can block, so other Python threads may run meanwhile. Path, form and width are
    // plain C++ values by now.
    py::gil_scoped_release released;
    status = cd_code_read(file.c_str(), form, width, &found);
  }
  Check(status);
  CodePtr code(found);
  return py::make_tuple(ToArray(code.get()), cd_code_bits(code.get()));
}

void Write(py::handle path, py::handle words, py::handle bits, py::handle format,
           py::handle distance, py::handle name) {
  const std::string file = PathOf(path);
  const cd_form form = WriteFormOf(format);
  // MakeCode would take None as a wish to derive the width from the words; here the caller has to
  // state it.
  if (bits.is_none()) throw py::type_error("bits must be an integer, not NoneType");
  CodePtr code = MakeCode(words, bits);
  // The limit is the code's own width, so the code has to exist before the distance can be
  // checked.
  if (!distance.is_none())
    Check(cd_code_set_distance(
        code.get(),
        static_cast<std::uint32_t>(Integer(distance, "distance", 1, cd_code_bits(code.get())))));
  if (!py::isinstance<py::str>(name))
    throw py::type_error("name must be a string, not " + TypeName(name));
  Check(cd_code_set_name(code.get(), Text(name).c_str()));
  cd_status status;
  {
    py::gil_scoped_release released;
    status = cd_code_write(code.get(), file.c_str(), form);
  }
  Check(status);
}

py::dict Decode(py::handle words, py::handle received, py::handle bits, py::handle threads,
                py::handle progress) {
  CodePtr code = MakeCode(words, bits);
  // The received words are held to the code's width, which is known only after MakeCode, the more
  // so when bits was left out.
  const std::vector<std::uint32_t> values =
      Words(received, "received", "the received word", cd_code_bits(code.get()));
  unsigned threadCount = 0;
  if (!threads.is_none())
    threadCount = static_cast<unsigned>(Integer(threads, "threads", 1, CD_MAX_THREADS));
  PythonJob job(progress);
  // One entry for each received word, in the same order; the engine gets a bare pointer and relies
  // on this size.
  std::vector<cd_nearest> nearest(values.size());
  job.Run([&](cd_job* handle) {
    return cd_code_decode_job(code.get(), values.data(), values.size(), threadCount, handle,
                              nearest.data());
  });
  const auto n = static_cast<py::ssize_t>(values.size());
  py::array_t<std::uint32_t> word(n), index(n), distance(n), count(n);
  // Points into the code's own memory, so it may be used only while code is alive.
  const std::uint32_t* all = cd_code_words(code.get());
  for (py::ssize_t k = 0; k < n; ++k) {
    // index is a position in the code, and the word is looked up from it. With the code [0, 7] and
    // a received 6, the word is 7, at index 1, distance 1 and count 1.
    word.mutable_data()[k] = all[nearest[k].index];
    index.mutable_data()[k] = nearest[k].index;
    distance.mutable_data()[k] = nearest[k].distance;
    count.mutable_data()[k] = nearest[k].count;
  }
  py::dict result;
  result["word"] = word;
  result["index"] = index;
  result["distance"] = distance;
  result["count"] = count;
  return result;
}

py::array_t<std::uint32_t> Xor(py::handle words, py::handle value, py::handle bits) {
  CodePtr code = MakeCode(words, bits);
  // Worked out in 64 bits because the width may be 32: 3 bits give 7, 32 bits give 4294967295. The
  // range starts at 1, as XOR with 0 would change nothing.
  const std::int64_t top = (std::int64_t{1} << cd_code_bits(code.get())) - 1;
  Check(cd_code_xor(code.get(), static_cast<std::uint32_t>(Integer(value, "value", 1, top))));
  return ToArray(code.get());
}

py::array_t<std::uint32_t> Swap(py::handle words, py::handle a, py::handle b, py::handle bits) {
  CodePtr code = MakeCode(words, bits);
  // Positions count from 0, so a code of 8 bits takes 0 to 7. With bits left out, the limit
  // follows from the words: [1, 4] has width 3 and takes 0 to 2.
  const std::int64_t top = cd_code_bits(code.get()) - 1;
  Check(cd_code_swap(code.get(), static_cast<std::uint32_t>(Integer(a, "a", 0, top)),
                     static_cast<std::uint32_t>(Integer(b, "b", 0, top))));
  return ToArray(code.get());
}

py::array_t<std::uint32_t> RandomSwaps(py::handle words, py::handle iterations, py::handle bits,
                                       py::handle seed) {
  CodePtr code = MakeCode(words, bits);
  // A local copy whose address goes to the library, so no generator state carries over from one
  // Python call to the next.
  auto state = static_cast<std::uint32_t>(Integer(seed, "seed", 0, 0xFFFFFFFFll));
  Check(cd_code_random_swaps(
      code.get(), static_cast<std::uint32_t>(Integer(iterations, "iterations", 1, 10000)), &state));
  return ToArray(code.get());
}

py::array_t<std::uint32_t> Sort(py::handle words) {
  // Sorting needs no width from the caller; None accepts 32-bit words and derives one.
  CodePtr code = MakeCode(words, py::none());
  Check(cd_code_sort(code.get()));
  return ToArray(code.get());
}

}  // namespace

PYBIND11_MODULE(codedistance, m) {
  // Each docstring opens with the signature in Python's own terms.
  py::options options;
  // Works only while options exists, as its destructor restores the earlier settings, so it has to
  // stay in scope across the definitions below.
  options.disable_function_signatures();
  m.doc() =
      "Binary codes with a guaranteed minimal Hamming distance.\n\n"
      "Codes are numpy arrays of uint32 words. greedy() builds one; read() and write() use the\n"
      "command line's file forms; xor(), swap(), random_swaps() and sort() transform one\n"
      "without changing any distance; analyse() reports on one.";
  m.attr("__version__") = cd_version();
  m.attr("MAX_WORDS") = CD_MAX_WORDS;

  // The parameters are plain handles, so pybind11 converts nothing and the messages come from the
  // checks above. The py::arg entries pair with Greedy's parameters by position, so both lists
  // must change together.
  m.def("greedy", &Greedy, py::arg("bits"), py::arg("distance"), py::kw_only(),
        py::arg("order") = "weight", py::arg("max_words") = CD_DEFAULT_MAX_WORDS,
        py::arg("start") = py::none(), py::arg("threads") = py::none(),
        py::arg("progress") = py::none(), py::arg("weights") = py::none(),
        py::arg("exclude") = py::none(),
        "greedy(bits, distance, *, order='weight', max_words=16384, start=None, threads=None,\n"
        "       progress=None, weights=None, exclude=None) -> numpy.ndarray[uint32]\n\n"
        "The greedy code of bits-wide words (1 to 32) at minimal distance (1 to bits): the\n"
        "start words (default: 0), then every word of weight distance, distance + 1, ..., bits\n"
        "in combination order, each kept when it lies at distance or more from all kept so\n"
        "far; order='lex' visits every word in numeric order instead (the lexicographic\n"
        "code), 'best' does both and keeps the larger (the weight order's on a tie).\n"
        "At most max_words words (1 to 2**26); reaching them gives a RuntimeWarning and\n"
        "the words found. threads: 1 to 256 (default: every core). progress, if given, is\n"
        "called about once a second as progress(seconds, weight, count). Ctrl-C stops the\n"
        "search with KeyboardInterrupt; what progress raises stops it too. In every order,\n"
        "weights (W, or a pair (A, B) from 0 to bits) takes only candidates of those\n"
        "weights, 0 only when A is 0, and exclude names words never taken.");
  m.def("analyse", &Analyse, py::arg("words"), py::arg("bits") = py::none(), py::kw_only(),
        py::arg("threads") = py::none(), py::arg("progress") = py::none(),
        "analyse(words, bits=None, *, threads=None, progress=None) -> dict\n\n"
        "The command line's report on a code as a dict, its keys with underscores for blanks:\n"
        "bits, words, duplicates, minimum_distance, closest_pair (a pair of words), detects,\n"
        "corrects (None with fewer than two distinct words), linear, dimension and generator\n"
        "(of a linear code), weight_distribution and distance_distribution ({value: count}),\n"
        "best_known (an int, or text 'L-U') and share_of_best_known (text: '100.0%'). bits\n"
        "defaults to the smallest width that holds every word. progress, if given, is called\n"
        "about once a second as progress(seconds, done), done the share from 0 to 1; Ctrl-C\n"
        "stops the analysis with KeyboardInterrupt, and what progress raises stops it too.");
  m.def("read", &Read, py::arg("path"), py::arg("format") = py::none(), py::kw_only(),
        py::arg("bits") = py::none(),
        "read(path, format=None, *, bits=None) -> (numpy.ndarray[uint32], int)\n\n"
        "The words and the width of a code file: 'text' (the listing), 'bin' (32-bit\n"
        "little-endian words; needs bits), 'numbers' (one a line) or 'csv', found from the\n"
        "content when format is None. OSError when the file cannot be read, ValueError when\n"
        "it is not a code.");
  // words and bits come before format here, as in Write's own parameters; what follows kw_only can
  // be given by name alone.
  m.def("write", &Write, py::arg("path"), py::arg("words"), py::arg("bits"),
        py::arg("format") = "text", py::kw_only(), py::arg("distance") = py::none(),
        py::arg("name") = "code",
        "write(path, words, bits, format='text', *, distance=None, name='code') -> None\n\n"
        "Saves a code as 'text' (the listing), 'bin' (32-bit little-endian words), 'numbers'\n"
        "(one decimal a line), 'csv', 'json' or 'c' (a C99 header whose array is name); JSON\n"
        "and the header give the distance when it is given. The old file is replaced only\n"
        "once the new one is complete; OSError when it cannot be.");
  m.def("decode", &Decode, py::arg("words"), py::arg("received"), py::arg("bits") = py::none(),
        py::kw_only(), py::arg("threads") = py::none(), py::arg("progress") = py::none(),
        "decode(words, received, bits=None, *, threads=None, progress=None) -> dict\n\n"
        "The nearest code word of each received word, as arrays: word (the nearest), index\n"
        "(its first position in the code), distance, and count (the code words at that\n"
        "distance). The code needs a word; received words must fit in bits. progress and\n"
        "Ctrl-C as for analyse().");
  m.def("xor", &Xor, py::arg("words"), py::arg("value"), py::arg("bits") = py::none(),
        "xor(words, value, bits=None) -> numpy.ndarray[uint32]\n\n"
        "Every word XORed with value, 1 to 2**bits - 1. bits defaults to the smallest width\n"
        "that holds every word.");
  m.def("swap", &Swap, py::arg("words"), py::arg("a"), py::arg("b"), py::arg("bits") = py::none(),
        "swap(words, a, b, bits=None) -> numpy.ndarray[uint32]\n\n"
        "Bit positions a and b (0 to bits - 1) exchanged in every word.");
  m.def("random_swaps", &RandomSwaps, py::arg("words"), py::arg("iterations"),
        py::arg("bits") = py::none(), py::kw_only(), py::arg("seed") = 0,
        "random_swaps(words, iterations, bits=None, *, seed=0) -> numpy.ndarray[uint32]\n\n"
        "iterations (1 to 10000) exchanges of two pseudo-random bit positions below bits. The\n"
        "generator starts from seed; 0 gives the window's and the command line's sequence.");
  m.def("sort", &Sort, py::arg("words"),
        "sort(words) -> numpy.ndarray[uint32]\n\nThe words in ascending order.");
}
