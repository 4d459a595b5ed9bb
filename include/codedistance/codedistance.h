/* @brief The C face of libcodedistance: binary codes with a guaranteed minimal Hamming distance.
 *
 * C99. Every function reports through a cd_status; a failed call leaves a message that names
 * the fault, read with cd_last_error() on the same thread. Nothing here aborts or throws on bad
 * input: a null pointer, a value out of its range or an unreadable file is an error code.
 *
 *   cd_search* search;
 *   cd_code* code;
 *   if (cd_search_create(8, 4, &search) == CD_OK && cd_search_run(search, &code) == CD_OK) {
 *     for (size_t i = 0; i < cd_code_size(code); ++i) printf("%u\n", cd_code_words(code)[i]);
 *     cd_code_free(code);
 *   } else {
 *     fprintf(stderr, "%s\n", cd_last_error());
 *   }
 *   cd_search_free(search);
 */
#ifndef CODEDISTANCE_H
#define CODEDISTANCE_H

#include <stddef.h>
#include <stdint.h>

#if defined(CODEDISTANCE_STATIC)
#define CD_API
#elif defined(_WIN32)
#if defined(CODEDISTANCE_BUILDING)
#define CD_API __declspec(dllexport)
#else
#define CD_API __declspec(dllimport)
#endif
#else
#define CD_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define CD_VERSION_MAJOR 1
#define CD_VERSION_MINOR 0
/* The widest word, and the most words a code or a search may hold. */
#define CD_MAX_BITS 32
#define CD_MAX_WORDS 67108864u
/* A search's word limit unless it is given another: the window's. */
#define CD_DEFAULT_MAX_WORDS 16384u
#define CD_MAX_THREADS 256u
#define CD_MAX_RANDOM_SWAPS 10000u

typedef enum cd_status {
  CD_OK = 0,
  CD_ERROR_ARGUMENT = 1, /* a null pointer or a value out of its range */
  CD_ERROR_FILE = 2,     /* a file that cannot be read or written */
  CD_ERROR_FORMAT = 3,   /* bytes that are not a code in the form asked for */
  CD_FULL = 4,           /* the search reached its word limit; the code holds what it found */
  CD_STOPPED = 5,        /* the search was stopped; the code holds what it found */
  CD_ERROR_MEMORY = 6,   /* the system refused memory or a thread */
  CD_ERROR_INTERNAL = 7
} cd_status;

/* "CD_OK", "CD_ERROR_ARGUMENT", ...; never null. */
CD_API const char* cd_status_name(cd_status status);
/* The message of the last call on this thread that did not return CD_OK ("" before any). It
 * stays valid until the next call into the library on this thread. */
CD_API const char* cd_last_error(void);
/* "1.0.0" */
CD_API const char* cd_version(void);

/* ---- Codes: a width of 1 to 32 bits and the words, in order ---- */

typedef struct cd_code cd_code;

/* A copy of count words (words may be null when count is 0); each must fit in bits. */
CD_API cd_status cd_code_create(uint32_t bits, const uint32_t* words, size_t count, cd_code** out);
/* A copy of the code, its distance and name included. */
CD_API cd_status cd_code_copy(const cd_code* code, cd_code** out);
CD_API void cd_code_free(cd_code* code);           /* null is fine */
CD_API uint32_t cd_code_bits(const cd_code* code); /* 0 for null */
CD_API size_t cd_code_size(const cd_code* code);   /* 0 for null */
CD_API const uint32_t* cd_code_words(const cd_code* code);
/* The distance the code was searched for, 0 where it is not known (a code read or made). JSON
 * and C headers name it. */
CD_API uint32_t cd_code_distance(const cd_code* code);
/* distance: 1 to bits, or 0 for not known. */
CD_API cd_status cd_code_set_distance(cd_code* code, uint32_t distance);
/* The name a C header gives the code's array ("code" unless set): a C identifier of at most
 * 63 characters that is no keyword. */
CD_API cd_status cd_code_set_name(cd_code* code, const char* name);

/* How a file holds a code. CD_FORM_DETECT finds it from the content; JSON and C are written,
 * never read. */
typedef enum cd_form {
  CD_FORM_DETECT = 0,
  CD_FORM_TEXT = 1,    /* the listing: "15 = $0F = 0b00001111", each line ended by CR LF */
  CD_FORM_BINARY = 2,  /* the words as 32-bit little-endian, nothing else */
  CD_FORM_NUMBERS = 3, /* one number a line: decimal, $hex, 0xhex, 0bbinary; # comments */
  CD_FORM_CSV = 4,     /* the header index,decimal,hex,binary, then a row per word */
  CD_FORM_JSON = 5,    /* {"bits": N, "distance": D, "count": K, "words": [...]} */
  CD_FORM_C = 6        /* a C99 header: NAME_BITS, NAME_COUNT, static const uint32_t name[] */
} cd_form;

/* Reads a file. bits 0: the width comes from the file (a binary file then cannot be read). */
CD_API cd_status cd_code_read(const char* path, cd_form form, uint32_t bits, cd_code** out);
/* The same from bytes in memory; name is what messages call them (null: "input"). */
CD_API cd_status cd_code_parse(const void* bytes, size_t size, const char* name, cd_form form,
                               uint32_t bits, cd_code** out);
/* Writes the code in any form but DETECT; the old file is replaced only once the new one is
 * whole. */
CD_API cd_status cd_code_write(const cd_code* code, const char* path, cd_form form);
/* The bytes that cd_code_write would write, in a buffer to give back with cd_free. */
CD_API cd_status cd_code_format(const cd_code* code, cd_form form, char** bytes, size_t* size);
CD_API void cd_free(void* memory);

/* ---- Transforms: none changes the count, the width or any distance between two words ---- */

/* value: 1 to 2^bits - 1. */
CD_API cd_status cd_code_xor(cd_code* code, uint32_t value);
/* Exchanges bit positions a and b, each 0 to bits - 1, in every word. */
CD_API cd_status cd_code_swap(cd_code* code, uint32_t a, uint32_t b);
/* iterations (1 to 10000) exchanges of two pseudo-random positions. seed is the generator's
 * state, read and advanced; null stands for a state of 0, where the window and the command line
 * start, so the same steps give the same code as theirs. */
CD_API cd_status cd_code_random_swaps(cd_code* code, uint32_t iterations, uint32_t* seed);
CD_API cd_status cd_code_sort(cd_code* code); /* ascending */

/* ---- Analysis ---- */

typedef struct cd_analysis {
  uint32_t bits;
  uint32_t words;
  uint32_t duplicates;       /* words equal to an earlier one */
  int has_minimum_distance;  /* 0 with fewer than two distinct words */
  uint32_t minimum_distance; /* over pairs of different words */
  uint32_t closest_first;    /* the words of the first pair at the minimum distance */
  uint32_t closest_second;
  int linear;             /* closed under XOR and holding 0 */
  uint64_t weights[33];   /* words of each weight */
  uint64_t distances[33]; /* unordered pairs of positions at each distance */
} cd_analysis;

/* threads: 0 for every core, else 1 to 256. */
CD_API cd_status cd_code_analyse(const cd_code* code, unsigned threads, cd_analysis* out);
/* The command line's report, one "key: value" line each (with the dimension and generator of
 * a linear code and the best known bounds), in a string to give back with cd_free. */
CD_API cd_status cd_code_report(const cd_code* code, unsigned threads, char** text);

/* ---- Decoding ---- */

typedef struct cd_nearest {
  uint32_t index;    /* the first code word, by position, at the smallest distance */
  uint32_t distance; /* that distance */
  uint32_t count;    /* the code words at that distance, that one included */
} cd_nearest;

/* The nearest code word of each of count received words, into out[0, count), every word of the
 * code compared with every received word. The code needs a word; each received word must fit
 * in the code's bits. threads: 0 for every core, else 1 to 256. */
CD_API cd_status cd_code_decode(const cd_code* code, const uint32_t* received, size_t count,
                                unsigned threads, cd_nearest* out);

/* ---- Progress and stop of an analysis, a report or decoding ---- */

typedef struct cd_job cd_job;

typedef struct cd_job_progress {
  double seconds; /* since the work began */
  double done;    /* the share of it done, 0 to 1 */
} cd_job_progress;

/* Called on the calling thread of the work; a nonzero return stops it. */
typedef int (*cd_job_progress_fn)(void* user, const cd_job_progress* progress);

/* A job watches one call at a time: no progress calls until they are set. */
CD_API cd_status cd_job_create(cd_job** out);
CD_API void cd_job_free(cd_job* job); /* null is fine */
/* fn (null: none) is called every interval_ms milliseconds (10 to 60000) while the work runs. */
CD_API cd_status cd_job_set_progress(cd_job* job, cd_job_progress_fn fn, void* user,
                                     uint32_t interval_ms);
/* As cd_search_stop: from any thread or a signal handler, the work stops within milliseconds;
 * one asked for while none runs stops the next at its first poll. */
CD_API void cd_job_stop(cd_job* job);
/* cd_code_analyse, cd_code_report and cd_code_decode watched by a job (null: none, as they
 * are). A stopped one returns CD_STOPPED and gives nothing (*text null, out untouched). A run
 * ends with the job's stop request cleared. */
CD_API cd_status cd_code_analyse_job(const cd_code* code, unsigned threads, cd_job* job,
                                     cd_analysis* out);
CD_API cd_status cd_code_report_job(const cd_code* code, unsigned threads, cd_job* job,
                                    char** text);
CD_API cd_status cd_code_decode_job(const cd_code* code, const uint32_t* received, size_t count,
                                    unsigned threads, cd_job* job, cd_nearest* out);

/* ---- The search ---- */

typedef struct cd_search cd_search;

typedef struct cd_progress {
  double seconds;  /* since the search began */
  uint32_t weight; /* the weight class being visited */
  uint32_t count;  /* words found so far */
} cd_progress;

/* Called on the searching thread; a nonzero return stops the search. */
typedef int (*cd_progress_fn)(void* user, const cd_progress* progress);

/* A search of bits (1 to 32) wide words at distance (1 to bits), with the defaults: the word
 * limit CD_DEFAULT_MAX_WORDS, every core, no start words, no progress. */
CD_API cd_status cd_search_create(uint32_t bits, uint32_t distance, cd_search** out);
CD_API void cd_search_free(cd_search* search);                                   /* null is fine */
CD_API cd_status cd_search_set_max_words(cd_search* search, uint32_t max_words); /* 1 to 2^26 */
CD_API cd_status cd_search_set_threads(cd_search* search, unsigned threads);     /* 0: every core */
/* The order in which candidates are visited. */
typedef enum cd_order {
  CD_ORDER_WEIGHT = 0, /* 0, then every word of weight distance, distance + 1, ..., bits */
  CD_ORDER_LEX = 1,    /* every word in numeric order: the lexicographic code */
  CD_ORDER_BEST = 2    /* both, keeping the larger code (the weight order's on a tie) */
} cd_order;
CD_API cd_status cd_search_set_order(cd_search* search, cd_order order);
/* Only candidates whose weight (number of ones) lies from min_weight to max_weight, 0 to bits,
 * are taken; the all-zero word only when min_weight is 0. By default 0 to bits. In every
 * order: in the numeric one the code is then no longer linear, and found a word at a time. */
CD_API cd_status cd_search_set_weights(cd_search* search, uint32_t min_weight, uint32_t max_weight);
/* Words the search never takes, however far from the others (a copy is kept); each must fit in
 * bits and none may be a start word (checked when the search runs). In every order. */
CD_API cd_status cd_search_set_excluded(cd_search* search, const uint32_t* words, size_t count);
/* The words the search begins with, in order, instead of 0; they must fit in bits and lie at
 * distance or more from each other (checked when the search runs). A copy is kept. */
CD_API cd_status cd_search_set_start(cd_search* search, const uint32_t* words, size_t count);
/* fn (null: none) is called every interval_ms milliseconds (10 to 60000; 1000 is the window's
 * once a second) while the search runs. */
CD_API cd_status cd_search_set_progress(cd_search* search, cd_progress_fn fn, void* user,
                                        uint32_t interval_ms);
/* Asks the running search, from any thread or a signal handler, to stop soon (within a few
 * milliseconds); one asked for while none runs stops the next run at its first poll. */
CD_API void cd_search_stop(cd_search* search);
/* Runs the search on the calling thread (and the worker threads it starts); searches, analyses
 * and decodings of one process take their turns, and one handle runs one search at a time and
 * is not freed while it runs. A progress callback may not call the engine again
 * (CD_ERROR_ARGUMENT). On CD_OK,
 * CD_FULL and CD_STOPPED *out is the code found, to give back with cd_code_free; on any other
 * status *out is null. A run ends with its stop request cleared. */
CD_API cd_status cd_search_run(cd_search* search, cd_code** out);

#ifdef __cplusplus
}
#endif

#endif
