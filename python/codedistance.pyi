"""Binary codes with a guaranteed minimal Hamming distance."""

import os
from typing import Callable, Iterable, Literal, Optional, SupportsIndex, Tuple, TypedDict, Union

import numpy as np
import numpy.typing as npt

__version__: str
MAX_WORDS: int

Words = Union[npt.NDArray[np.integer], Iterable[SupportsIndex]]
Path = Union[str, "os.PathLike[str]"]

class Analysis(TypedDict):
    bits: int
    words: int
    duplicates: int
    minimum_distance: Optional[int]
    closest_pair: Optional[Tuple[int, int]]
    detects: Optional[int]
    corrects: Optional[int]
    linear: bool
    dimension: Optional[int]
    generator: Optional[list[int]]
    weight_distribution: dict[int, int]
    distance_distribution: dict[int, int]
    best_known: Union[int, str, None]
    share_of_best_known: Optional[str]

def greedy(
    bits: int,
    distance: int,
    *,
    order: Literal["weight", "lex", "best"] = "weight",
    max_words: int = 16384,
    start: Optional[Words] = None,
    threads: Optional[int] = None,
    progress: Optional[Callable[[float, int, int], object]] = None,
    weights: Union[int, Tuple[int, int], None] = None,
    exclude: Optional[Words] = None,
) -> npt.NDArray[np.uint32]: ...
def analyse(
    words: Words,
    bits: Optional[int] = None,
    *,
    threads: Optional[int] = None,
    progress: Optional[Callable[[float, float], object]] = None,
) -> Analysis: ...
def read(
    path: Path,
    format: Optional[Literal["text", "bin", "numbers", "csv"]] = None,
    *,
    bits: Optional[int] = None,
) -> Tuple[npt.NDArray[np.uint32], int]: ...
def write(
    path: Path,
    words: Words,
    bits: int,
    format: Literal["text", "bin", "numbers", "csv", "json", "c"] = "text",
    *,
    distance: Optional[int] = None,
    name: str = "code",
) -> None: ...

class Decoded(TypedDict):
    word: npt.NDArray[np.uint32]
    index: npt.NDArray[np.uint32]
    distance: npt.NDArray[np.uint32]
    count: npt.NDArray[np.uint32]

def decode(
    words: Words,
    received: Words,
    bits: Optional[int] = None,
    *,
    threads: Optional[int] = None,
    progress: Optional[Callable[[float, float], object]] = None,
) -> Decoded: ...
def xor(words: Words, value: int, bits: Optional[int] = None) -> npt.NDArray[np.uint32]: ...
def swap(words: Words, a: int, b: int, bits: Optional[int] = None) -> npt.NDArray[np.uint32]: ...
def random_swaps(
    words: Words, iterations: int, bits: Optional[int] = None, *, seed: int = 0
) -> npt.NDArray[np.uint32]: ...
def sort(words: Words) -> npt.NDArray[np.uint32]: ...
