"""The Python module: its codes are the command line's, its files and transforms round-trip,
bad arguments raise with the command line's messages, and a search stops on request."""

import os
import pathlib
import signal
import subprocess
import threading
import time

import numpy as np
import pytest

import codedistance as cd

CLI = os.environ.get("CODEDISTANCE_CLI")
EIGHT_FOUR = [0, 15, 51, 195, 85, 165, 153, 105, 150, 102, 90, 170, 60, 204, 240, 255]


def cli_words(*args):
    out = subprocess.run([CLI, *args, "--format", "bin", "--quiet"], capture_output=True,
                         check=False).stdout
    return np.frombuffer(out, dtype="<u4")


def test_greedy_gives_the_known_codes():
    words = cd.greedy(8, 4)
    assert words.dtype == np.uint32
    assert words.tolist() == EIGHT_FOUR
    assert len(cd.greedy(24, 8)) == 4096


@pytest.mark.skipif(CLI is None, reason="CODEDISTANCE_CLI names no program")
@pytest.mark.parametrize("args, kwargs", [
    (["--bits", "24", "--distance", "8"], {}),
    (["--bits", "14", "--distance", "3", "--max-words", "300"], {"max_words": 300}),
    (["--bits", "12", "--distance", "4", "--threads", "1"], {"threads": 1}),
    (["--bits", "14", "--distance", "4", "--order", "lex"], {"order": "lex"}),
    (["--bits", "9", "--distance", "3", "--order", "best"], {"order": "best"}),
])
def test_greedy_equals_the_command_line(args, kwargs, recwarn):
    bits, distance = int(args[1]), int(args[3])
    assert cd.greedy(bits, distance, **kwargs).tolist() == cli_words(*args).tolist()


@pytest.mark.skipif(CLI is None, reason="CODEDISTANCE_CLI names no program")
def test_weights_and_excluded_words_equal_the_command_lines(tmp_path):
    (tmp_path / "excluded").write_text("3\n96\n129\n")
    for order in ("weight", "lex", "best"):
        ours = cd.greedy(10, 3, weights=(2, 5), exclude=[129, 3, 96], order=order)
        theirs = cli_words("--bits", "10", "--distance", "3", "--weights", "2-5",
                           "--exclude", str(tmp_path / "excluded"), "--order", order)
        assert ours.tolist() == theirs.tolist(), order
    assert cd.greedy(8, 2, weights=4).tolist() == cli_words("--bits", "8", "--distance", "2",
                                                            "--weights", "4").tolist()


def test_start_words_and_the_word_limit():
    start = np.array([3, 12, 48], dtype=np.int64)
    assert cd.greedy(8, 2, start=start)[:3].tolist() == [3, 12, 48]
    with pytest.warns(RuntimeWarning, match=r"Too many numbers \(more than 5\)"):
        assert len(cd.greedy(10, 2, max_words=5)) == 5


@pytest.mark.parametrize("call, error, message", [
    (lambda: cd.greedy(0, 1), ValueError, "bits must lie from 1 to 32, not 0"),
    (lambda: cd.greedy(33, 4), ValueError, "bits must lie from 1 to 32, not 33"),
    (lambda: cd.greedy(-8, 4), ValueError, "bits must lie from 1 to 32, not -8"),
    (lambda: cd.greedy(2**80, 4), ValueError, "bits must lie from 1 to 32, not 1208925"),
    (lambda: cd.greedy(8, 9), ValueError, "distance must lie from 1 to 8, not 9"),
    (lambda: cd.greedy(8.0, 4), TypeError, "bits must be an integer, not float"),
    (lambda: cd.greedy("8", 4), TypeError, "bits must be an integer, not str"),
    (lambda: cd.greedy(True, 1), TypeError, "bits must be an integer, not bool"),
    (lambda: cd.greedy(8, 4, max_words=0), ValueError,
     "max_words must lie from 1 to 67108864, not 0"),
    (lambda: cd.greedy(8, 4, threads=0), ValueError, "threads must lie from 1 to 256, not 0"),
    (lambda: cd.greedy(8, 4, order="lexicographic"), ValueError,
     "order must be weight, lex or best, not 'lexicographic'"),
    (lambda: cd.greedy(8, 4, progress=5), TypeError, "progress must be callable"),
    (lambda: cd.greedy(8, 4, weights=9), ValueError, "weights must lie from 0 to 8, not 9"),
    (lambda: cd.greedy(8, 4, weights=(5, 3)), ValueError, "the weights 5 to 3 are reversed"),
    (lambda: cd.greedy(8, 4, weights=(1, 2, 3)), ValueError, "weights must be a weight or a pair"),
    (lambda: cd.greedy(8, 4, exclude=[256]), ValueError,
     "the excluded word 256 at position 0 does not fit in 8 bits"),
    (lambda: cd.greedy(8, 4, start=[0, 3]), ValueError,
     "the start words 0 and 3 lie at distance 2, closer than 4"),
    (lambda: cd.greedy(8, 4, start=[-1]), ValueError,
     "the start word -1 at position 0 does not fit in 8 bits"),
    (lambda: cd.greedy(8, 4, start=[256]), ValueError,
     "the start word 256 at position 0 does not fit in 8 bits"),
    (lambda: cd.greedy(8, 4, start=np.array([1.5])), TypeError, "start must hold integers"),
    (lambda: cd.greedy(8, 4, start=[1.0]), TypeError, "start must hold integers, not float"),
    (lambda: cd.greedy(8, 4, start=np.zeros((2, 2), dtype=np.uint32)), ValueError,
     "start must be one-dimensional"),
    (lambda: cd.greedy(8, 4, start="15"), TypeError, "start must be a sequence of integers"),
    (lambda: cd.analyse(np.array([1, 2**33], dtype=np.uint64)), ValueError,
     "the word 8589934592 at position 1 does not fit in 32 bits"),
    (lambda: cd.analyse([300], bits=8), ValueError,
     "the word 300 at position 0 does not fit in 8 bits"),
    (lambda: cd.xor(EIGHT_FOUR, 256, 8), ValueError, "value must lie from 1 to 255, not 256"),
    (lambda: cd.swap(EIGHT_FOUR, 0, 8, 8), ValueError, "b must lie from 0 to 7, not 8"),
    (lambda: cd.random_swaps(EIGHT_FOUR, 0, 8), ValueError,
     "iterations must lie from 1 to 10000, not 0"),
    (lambda: cd.read("/nonexistent/folder/code.txt"), OSError,
     "Cannot read file /nonexistent/folder/code.txt"),
    (lambda: cd.read(5), TypeError, ""),
    (lambda: cd.read(__file__, format="xml"), ValueError,
     "format must be text, bin, numbers or csv, not 'xml'"),
    (lambda: cd.write("/nonexistent/folder/code.txt", EIGHT_FOUR, 8), OSError,
     "/nonexistent/folder/code.txt"),
    (lambda: cd.write("x", EIGHT_FOUR, 8, format="xml"), ValueError,
     "format must be text, bin, numbers, csv, json or c, not 'xml'"),
    (lambda: cd.write("x", EIGHT_FOUR, 8, format="c", name="int"), ValueError,
     "name must be a C identifier"),
    (lambda: cd.write("x", EIGHT_FOUR, 8, distance=9), ValueError,
     "distance must lie from 1 to 8, not 9"),
    (lambda: cd.decode([], [1], bits=8), ValueError, "decoding needs a code of at least one word"),
    (lambda: cd.decode(EIGHT_FOUR, [256], bits=8), ValueError,
     "the received word 256 at position 0 does not fit in 8 bits"),
])
def test_bad_arguments_raise_with_the_command_lines_messages(call, error, message):
    with pytest.raises(error, match=message.replace("(", r"\(").replace(")", r"\)")):
        call()


def test_files_round_trip_in_every_form_read_back(tmp_path):
    words = cd.greedy(10, 3)
    for form in ("text", "bin", "numbers", "csv"):
        path = tmp_path / ("code." + form)
        cd.write(path, words, 10, format=form)
        back, bits = cd.read(path, bits=10)
        assert bits == 10 and back.tolist() == words.tolist()
    (tmp_path / "numbers").write_text("# mine\n5\n$1F\n0b11\n")
    back, bits = cd.read(str(tmp_path / "numbers"))
    assert (back.tolist(), bits) == ([5, 31, 3], 5)
    (tmp_path / "bad").write_text("12\nlots\n")
    with pytest.raises(ValueError, match=r"bad:2:"):
        cd.read(tmp_path / "bad")


@pytest.mark.skipif(CLI is None, reason="CODEDISTANCE_CLI names no program")
def test_transforms_equal_the_command_lines():
    words = cd.greedy(9, 3)
    ours = cd.sort(cd.random_swaps(cd.swap(cd.xor(words, 0x1A5, 9), 0, 8, 9), 7, 9))
    theirs = cli_words("--bits", "9", "--distance", "3", "--xor", "$1A5", "--swap", "0,8",
                       "--random-swaps", "7", "--sort")
    assert ours.tolist() == theirs.tolist()


def test_json_and_c_carry_the_distance_and_the_name(tmp_path):
    cd.write(tmp_path / "code.json", EIGHT_FOUR, 8, format="json", distance=4)
    assert (tmp_path / "code.json").read_text().startswith('{"bits": 8, "distance": 4, "count": 16')
    cd.write(tmp_path / "code.h", EIGHT_FOUR, 8, format="c", name="eight")
    header = (tmp_path / "code.h").read_text()
    assert "static const uint32_t eight[" in header and "EIGHT_DISTANCE" not in header


def test_decode_finds_the_nearest_word():
    words = cd.greedy(10, 5)
    received = np.arange(0, 1024, 7)
    result = cd.decode(words, received, 10)
    for k, r in enumerate(received.tolist()):
        distances = [bin(r ^ w).count("1") for w in words.tolist()]
        best = min(distances)
        assert result["distance"][k] == best
        assert result["index"][k] == distances.index(best)
        assert result["word"][k] == words[distances.index(best)]
        assert result["count"][k] == distances.count(best)


def test_inputs_of_any_layout_are_taken_and_left_alone():
    words = np.repeat(np.array(EIGHT_FOUR, dtype=np.int64), 2)[::2]  # not contiguous
    before = words.copy()
    assert cd.sort(words).tolist() == sorted(EIGHT_FOUR)
    assert words.tolist() == before.tolist()
    assert cd.xor(np.array(EIGHT_FOUR, dtype=np.uint8), 255, 8).tolist() == \
        [255 - w for w in EIGHT_FOUR]


def test_analyse_has_the_reports_keys():
    report = cd.analyse(cd.greedy(8, 4))
    assert report == {
        "bits": 8, "words": 16, "duplicates": 0, "minimum_distance": 4, "closest_pair": (0, 15),
        "detects": 3, "corrects": 1, "linear": True, "dimension": 4,
        "generator": [15, 51, 85, 150],
        "weight_distribution": {0: 1, 4: 14, 8: 1},
        "distance_distribution": {4: 112, 8: 8},
        "best_known": 16, "share_of_best_known": "100.0%",
    }
    if CLI is not None:
        lines = subprocess.run([CLI, "--bits", "8", "--distance", "4", "--analyse", "--quiet"],
                               capture_output=True, text=True, check=True).stdout.splitlines()
        assert list(report) == [line.split(": ")[0].replace(" ", "_") for line in lines]
    empty = cd.analyse([], bits=5)
    assert empty["minimum_distance"] is None and empty["words"] == 0


def test_progress_is_called_and_what_it_raises_stops_the_search():
    seen = []

    def progress(seconds, weight, count):
        seen.append((seconds, weight, count))
        raise LookupError("enough")

    with pytest.raises(LookupError, match="enough"):
        cd.greedy(32, 3, max_words=cd.MAX_WORDS, progress=progress)
    assert len(seen) == 1
    seconds, weight, count = seen[0]
    assert seconds >= 0.9 and 3 <= weight <= 32 and count > 0


def test_interrupt_stops_the_search_within_a_fraction_of_a_second():
    sent = []

    def interrupt():
        time.sleep(0.3)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    thread = threading.Thread(target=interrupt)
    thread.start()
    with pytest.raises(KeyboardInterrupt):
        cd.greedy(32, 3, max_words=cd.MAX_WORDS)
    stopped = time.monotonic()
    thread.join()
    assert stopped - sent[0] < 0.5


def test_the_gil_is_released_while_searching():
    ticks = []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(1)
            time.sleep(0.01)

    thread = threading.Thread(target=count)
    thread.start()

    def stop(seconds, weight, count):
        raise StopIteration

    with pytest.raises(StopIteration):
        cd.greedy(32, 3, max_words=cd.MAX_WORDS, progress=stop)
    done.set()
    thread.join()
    # About a second at 10 ms a tick; with the GIL held throughout there would be none.
    assert len(ticks) > 5


# An analysis and decoding of a second or more on one thread.
LONG_WORDS = np.random.default_rng(1).integers(0, 2**32, size=2**17, dtype=np.uint32)
LONG_CALLS = {
    "analyse": lambda **kw: cd.analyse(LONG_WORDS, threads=1, **kw),
    "decode": lambda **kw: cd.decode(LONG_WORDS, np.tile(LONG_WORDS, 4), threads=1, **kw),
}


@pytest.mark.parametrize("name", LONG_CALLS)
def test_analysis_and_decoding_report_progress_without_the_gil_and_stop_on_what_it_raises(name):
    seen, ticks = [], []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(1)
            time.sleep(0.01)

    def progress(seconds, share):
        seen.append((seconds, share))
        raise LookupError("enough")

    thread = threading.Thread(target=count)
    thread.start()
    with pytest.raises(LookupError, match="enough"):
        LONG_CALLS[name](progress=progress)
    done.set()
    thread.join()
    assert len(seen) == 1
    seconds, share = seen[0]
    assert seconds >= 0.9 and 0 <= share < 1
    # About a second at 10 ms a tick; with the GIL held throughout there would be none.
    assert len(ticks) > 5


@pytest.mark.parametrize("name", LONG_CALLS)
def test_interrupt_stops_analysis_and_decoding_within_a_fraction_of_a_second(name):
    sent = []

    def interrupt():
        time.sleep(0.3)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    thread = threading.Thread(target=interrupt)
    thread.start()
    with pytest.raises(KeyboardInterrupt):
        LONG_CALLS[name]()
    stopped = time.monotonic()
    thread.join()
    assert stopped - sent[0] < 0.5


def test_every_function_has_its_signature_in_the_docstring_and_the_stub():
    stub = (pathlib.Path(__file__).parents[2] / "python" / "codedistance.pyi").read_text()
    functions = [n for n in dir(cd) if not n.startswith("_") and callable(getattr(cd, n))]
    assert len(functions) == 9
    for name in functions:
        assert getattr(cd, name).__doc__.startswith(name + "("), name
        assert "def " + name + "(" in stub, name


def test_a_progress_function_that_searches_again_raises_instead_of_hanging():
    def again(seconds, weight, count):
        cd.greedy(8, 4)

    with pytest.raises(ValueError, match="the engine is busy on this thread"):
        cd.greedy(32, 3, max_words=cd.MAX_WORDS, progress=again)
    assert len(cd.greedy(8, 4)) == 16
