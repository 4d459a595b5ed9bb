/* @brief The C face on bad input: each call returns its error code and a message naming the
 * fault, and nothing aborts. Built as C99, so the header is checked as C too. */
#include <stdio.h>
#include <string.h>

#include "codedistance/codedistance.h"

/* Puts one faulty or stopped call after another through the C interface and compares each outcome
   with a table row. main first makes the shared handles: search8, the code8 it finds, a job and an
   empty code. Its loop then clears the out handles and the search's start words, excluded words
   and order, makes the row's call, and checks the status, the text of cd_last_error() and that no
   handle came back. The rows share these static handles, so whatever the loop does not reset
   carries over to later rows. Last come checks that code8 is unchanged, that null is accepted, and
   that the job still runs. */
static cd_code* code8; /* the 16 words of 8 bits at distance 4 */
static cd_search* search8;
/* Set to null before every case, so a value here after the call shows that a refused call still
   handed out a code. */
static cd_code* out;
static cd_search* search_out;
static cd_analysis analysis;
static char* text;
static size_t size;
/* In 8 bits the largest word is 255, so 0 fits and 256 does not. Calls that pass a count of 2 meet
   the fault at position 1; calls that pass 1 see only the valid 0. */
static const uint32_t wide[] = {0, 256};
/* 0 and 3 differ in two bits. Both fit in 8 bits, so the distance of 4 that search8 keeps is the
   only rule they break. */
static const uint32_t close_words[] = {0, 3};
static uint32_t seed;
static cd_job* job;
static cd_nearest nearest[2];

/* Width 8 with no words is valid, as main's empty code shows with the same arguments, so the null
   out is the only fault. */
static cd_status create_null_out(void) {
  return cd_code_create(8, NULL, 0, NULL);
}
static cd_status create_width_0(void) {
  return cd_code_create(0, NULL, 0, &out);
}
static cd_status create_width_33(void) {
  return cd_code_create(33, NULL, 0, &out);
}
/* A null list is refused because the count is 2; with a count of 0 the same null stands for an
   empty code. */
static cd_status create_null_words(void) {
  return cd_code_create(8, NULL, 2, &out);
}
static cd_status create_wide_word(void) {
  return cd_code_create(8, wide, 2, &out);
}
/* With width 0 no distance could be in range. The row expects the message about bits, so the width
   has to be judged before the distance. */
static cd_status search_width_0(void) {
  return cd_search_create(0, 1, &search_out);
}
static cd_status search_width_33(void) {
  return cd_search_create(33, 4, &search_out);
}
static cd_status search_distance_0(void) {
  return cd_search_create(8, 0, &search_out);
}
/* Two words of 8 bits differ in at most 8 places, so 9 is the first distance that no pair can
   reach. */
static cd_status search_distance_past_width(void) {
  return cd_search_create(8, 9, &search_out);
}
static cd_status search_null_out(void) {
  return cd_search_create(8, 4, NULL);
}
static cd_status max_words_0(void) {
  return cd_search_set_max_words(search8, 0);
}
/* The row spells the numbers out: CD_MAX_WORDS is 67108864, and this passes 67108865. Changing the
   constant means changing the messages in the table too. */
static cd_status max_words_too_many(void) {
  return cd_search_set_max_words(search8, CD_MAX_WORDS + 1);
}
static cd_status threads_too_many(void) {
  return cd_search_set_threads(search8, 257);
}
static cd_status null_search(void) {
  return cd_search_set_threads(NULL, 1);
}
static cd_status bad_order(void) {
  return cd_search_set_order(search8, (cd_order)7);
}
/* The count of 3 makes the null a fault. main's loop passes null with a count of 0 to clear the
   start words. */
static cd_status null_start(void) {
  return cd_search_set_start(search8, NULL, 3);
}
static cd_status weights_past_width(void) {
  return cd_search_set_weights(search8, 0, 9);
}
/* 5 and 3 both lie within 0 to 8, so only their order can be refused. */
static cd_status weights_reversed(void) {
  return cd_search_set_weights(search8, 5, 3);
}
static cd_status excluded_null(void) {
  return cd_search_set_excluded(search8, NULL, 2);
}
/* The setter's status is dropped on purpose: the row wants the message that names the excluded
   word, and it is read after the run, whose status is returned. */
static cd_status excluded_wide(void) {
  cd_search_set_excluded(search8, wide, 2);
  return cd_search_run(search8, &out);
}
/* 15 fits in 8 bits, and a single start word has no neighbour to be too close to, so standing in
   both lists is the only fault. The array is static, so it outlives this call. */
static cd_status start_excluded(void) {
  static const uint32_t start[] = {15};
  cd_search_set_start(search8, start, 1);
  cd_search_set_excluded(search8, start, 1);
  return cd_search_run(search8, &out);
}
static cd_status interval_0(void) {
  return cd_search_set_progress(search8, NULL, NULL, 0);
}
static cd_status run_null_search(void) {
  return cd_search_run(NULL, &out);
}
static cd_status run_null_out(void) {
  return cd_search_run(search8, NULL);
}
/* 0 and 256 also lie at distance 1, closer than 4. The row expects the message about width, so the
   run must check that words fit before it compares them. */
static cd_status start_wide(void) {
  cd_search_set_start(search8, wide, 2);
  return cd_search_run(search8, &out);
}
static cd_status start_close(void) {
  cd_search_set_start(search8, close_words, 2);
  return cd_search_run(search8, &out);
}
static cd_status read_missing(void) {
  return cd_code_read("/nonexistent/folder/code.txt", CD_FORM_DETECT, 0, &out);
}
static cd_status read_null_path(void) {
  return cd_code_read(NULL, CD_FORM_DETECT, 0, &out);
}
/* The row wants CD_ERROR_ARGUMENT, not CD_ERROR_FILE, so the form has to be judged before the file
   "x" matters. The same holds for the width in read_width_33. */
static cd_status read_bad_form(void) {
  return cd_code_read("x", (cd_form)9, 0, &out);
}
static cd_status read_width_33(void) {
  return cd_code_read("x", CD_FORM_DETECT, 33, &out);
}
static cd_status parse_bad_line(void) {
  return cd_code_parse("12\nlots\n", 8, "mine", CD_FORM_NUMBERS, 0, &out);
}
/* The length is passed as 4 because the bytes contain zeros, where a string function would stop
   after the first byte. The width 0 leaves the bits ungiven, which this form cannot make up for. */
static cd_status parse_binary_no_width(void) {
  return cd_code_parse("\1\0\0\0", 4, "mine", CD_FORM_BINARY, 0, &out);
}
static cd_status parse_null_bytes(void) {
  return cd_code_parse(NULL, 4, "mine", CD_FORM_DETECT, 0, &out);
}
static cd_status write_null_code(void) {
  return cd_code_write(NULL, "x", CD_FORM_TEXT);
}
/* CD_FORM_DETECT has the value 0, as the expected message shows. It is good for reading, but names
   no form to write in. */
static cd_status write_detect(void) {
  return cd_code_write(code8, "x", CD_FORM_DETECT);
}
/* "int" is spelled like an identifier and is short enough, so only the rule against keywords can
   refuse it. */
static cd_status set_name_keyword(void) {
  return cd_code_set_name(code8, "int");
}
static cd_status set_name_null(void) {
  return cd_code_set_name(code8, NULL);
}
/* Here the range starts at 0, while cd_search_create starts at 1; both end at the code's width, 8. */
static cd_status set_distance_past_width(void) {
  return cd_code_set_distance(code8, 9);
}
static cd_status copy_null(void) {
  return cd_code_copy(NULL, &out);
}
static cd_nearest nearest[2];
static cd_code* empty;
/* The count of 1 takes only the 0 from wide, which fits, so the code without words is the only
   fault. */
static cd_status decode_empty_code(void) {
  return cd_code_decode(empty, wide, 1, 0, nearest);
}
static cd_status decode_wide_word(void) {
  return cd_code_decode(code8, wide, 2, 0, nearest);
}
static cd_status decode_null_out(void) {
  return cd_code_decode(code8, wide, 1, 0, NULL);
}
static cd_status write_folder_missing(void) {
  return cd_code_write(code8, "/nonexistent/folder/code.txt", CD_FORM_TEXT);
}
static cd_status format_null_size(void) {
  return cd_code_format(code8, CD_FORM_TEXT, &text, NULL);
}
static cd_status xor_0(void) {
  return cd_code_xor(code8, 0);
}
/* For 8 bits the largest value is 255, so 256 is the first that would set a bit outside the words.
   xor_0 tests the other end, a value that would change no word. */
static cd_status xor_too_wide(void) {
  return cd_code_xor(code8, 256);
}
static cd_status xor_null(void) {
  return cd_code_xor(NULL, 1);
}
/* Bit positions count from 0, so the last one in 8 bits is 7 and position 8 is one too far. */
static cd_status swap_past_width(void) {
  return cd_code_swap(code8, 0, 8);
}
static cd_status random_swaps_0(void) {
  return cd_code_random_swaps(code8, 0, &seed);
}
static cd_status random_swaps_too_many(void) {
  return cd_code_random_swaps(code8, 10001, &seed);
}
static cd_status sort_null(void) {
  return cd_code_sort(NULL);
}
static cd_status analyse_null_out(void) {
  return cd_code_analyse(code8, 0, NULL);
}
static cd_status analyse_null_code(void) {
  return cd_code_analyse(NULL, 0, &analysis);
}
static cd_status analyse_threads(void) {
  return cd_code_analyse(code8, 300, &analysis);
}
static cd_status report_null_text(void) {
  return cd_code_report(code8, 0, NULL);
}
static cd_status job_null_out(void) {
  return cd_job_create(NULL);
}
static cd_status job_interval_0(void) {
  return cd_job_set_progress(job, NULL, NULL, 0);
}
/* The interval of 1000 lies within 10 to 60000, which leaves the null job as the only fault. */
static cd_status job_null_job(void) {
  return cd_job_set_progress(NULL, NULL, NULL, 1000);
}
/* A stop asked for before the call stops it at its first poll. */
static cd_status analyse_stopped(void) {
  /* A finished run clears the request, so each stopped case has to ask again just before its own
     call. */
  cd_job_stop(job);
  return cd_code_analyse_job(code8, 1, job, &analysis);
}
static cd_status report_stopped(void) {
  cd_status status;
  cd_job_stop(job);
  status = cd_code_report_job(code8, 1, job, &text);
  /* text is static and starts null, and a stopped report must leave it so. If it is set, the case
     returns CD_ERROR_INTERNAL, which its row does not expect, and so fails. */
  return text == NULL ? status : CD_ERROR_INTERNAL;
}
static cd_status decode_stopped(void) {
  cd_job_stop(job);
  return cd_code_decode_job(code8, wide, 1, 1, job, nearest);
}
static cd_status decode_job_wide_word(void) {
  return cd_code_decode_job(code8, wide, 2, 0, job, nearest);
}

/* One row of the table. The functions take no arguments, so calls with very different parameters
   fit one pointer type; what they need they take from the static variables above. */
struct bad_call {
  const char* name;
  cd_status (*call)(void);
  cd_status status;
  const char* message; /* a part of the message that names the fault */
};

/* Rows run from top to bottom on the same handles. Many limits in the messages follow from the
   width of 8, such as 255 for xor, 7 for a bit position and 8 for a distance or weight, so a
   different width in main would need new messages here. */
static const struct bad_call cases[] = {
    {"create: null out", create_null_out, CD_ERROR_ARGUMENT, "out is a null pointer"},
    {"create: width 0", create_width_0, CD_ERROR_ARGUMENT, "bits must lie from 1 to 32, not 0"},
    {"create: width 33", create_width_33, CD_ERROR_ARGUMENT, "bits must lie from 1 to 32, not 33"},
    {"create: null words", create_null_words, CD_ERROR_ARGUMENT, "words is a null pointer"},
    {"create: word wider than bits", create_wide_word, CD_ERROR_ARGUMENT,
     "the word 256 at position 1 does not fit in 8 bits"},
    {"search: width 0", search_width_0, CD_ERROR_ARGUMENT, "bits must lie from 1 to 32, not 0"},
    {"search: width 33", search_width_33, CD_ERROR_ARGUMENT, "bits must lie from 1 to 32, not 33"},
    {"search: distance 0", search_distance_0, CD_ERROR_ARGUMENT,
     "distance must lie from 1 to 8, not 0"},
    {"search: distance past width", search_distance_past_width, CD_ERROR_ARGUMENT,
     "distance must lie from 1 to 8, not 9"},
    {"search: null out", search_null_out, CD_ERROR_ARGUMENT, "out is a null pointer"},
    {"word limit 0", max_words_0, CD_ERROR_ARGUMENT,
     "max_words must lie from 1 to 67108864, not 0"},
    {"word limit past the largest", max_words_too_many, CD_ERROR_ARGUMENT,
     "max_words must lie from 1 to 67108864, not 67108865"},
    {"threads 257", threads_too_many, CD_ERROR_ARGUMENT, "threads must lie from 0 to 256, not 257"},
    {"null search", null_search, CD_ERROR_ARGUMENT, "search is a null pointer"},
    {"unknown order", bad_order, CD_ERROR_ARGUMENT, "order must be one of"},
    {"null start words", null_start, CD_ERROR_ARGUMENT, "words is a null pointer"},
    {"weights past width", weights_past_width, CD_ERROR_ARGUMENT,
     "max_weight must lie from 0 to 8, not 9"},
    {"weights reversed", weights_reversed, CD_ERROR_ARGUMENT,
     "the weights 5 to 3 are reversed: min_weight must not exceed max_weight"},
    {"null excluded words", excluded_null, CD_ERROR_ARGUMENT, "words is a null pointer"},
    {"run: excluded word wider than bits", excluded_wide, CD_ERROR_ARGUMENT,
     "the excluded word 256 at position 1 does not fit in 8 bits"},
    {"run: a start word excluded", start_excluded, CD_ERROR_ARGUMENT,
     "the start word 15 is one of the excluded words"},
    {"progress interval 0", interval_0, CD_ERROR_ARGUMENT, "interval_ms must lie from 10 to 60000"},
    {"run: null search", run_null_search, CD_ERROR_ARGUMENT, "search is a null pointer"},
    {"run: null out", run_null_out, CD_ERROR_ARGUMENT, "out is a null pointer"},
    {"run: start word wider than bits", start_wide, CD_ERROR_ARGUMENT,
     "the start word 256 at position 1 does not fit in 8 bits"},
    {"run: start words too close", start_close, CD_ERROR_ARGUMENT,
     "the start words 0 and 3 lie at distance 2, closer than 4"},
    {"read: unreadable file", read_missing, CD_ERROR_FILE,
     "Cannot read file /nonexistent/folder/code.txt"},
    {"read: null path", read_null_path, CD_ERROR_ARGUMENT, "path is a null pointer"},
    {"read: unknown form", read_bad_form, CD_ERROR_ARGUMENT, "form must be one of"},
    {"read: width 33", read_width_33, CD_ERROR_ARGUMENT, "bits must lie from 0 to 32, not 33"},
    {"parse: bad line", parse_bad_line, CD_ERROR_FORMAT, "mine:2:"},
    {"parse: binary without width", parse_binary_no_width, CD_ERROR_FORMAT,
     "mine: a binary code holds no width: give its bits"},
    {"parse: null bytes", parse_null_bytes, CD_ERROR_ARGUMENT, "bytes is a null pointer"},
    {"write: null code", write_null_code, CD_ERROR_ARGUMENT, "code is a null pointer"},
    {"write: the form to detect", write_detect, CD_ERROR_ARGUMENT,
     "a code is written in one of cd_form's values but CD_FORM_DETECT, not 0"},
    {"name: a keyword", set_name_keyword, CD_ERROR_ARGUMENT,
     "name must be a C identifier of at most 63 characters that is no keyword, not 'int'"},
    {"name: null", set_name_null, CD_ERROR_ARGUMENT, "name is a null pointer"},
    {"distance past width", set_distance_past_width, CD_ERROR_ARGUMENT,
     "distance must lie from 0 to 8, not 9"},
    {"copy: null code", copy_null, CD_ERROR_ARGUMENT, "code is a null pointer"},
    {"decode: empty code", decode_empty_code, CD_ERROR_ARGUMENT,
     "decoding needs a code of at least one word"},
    {"decode: received word wider than bits", decode_wide_word, CD_ERROR_ARGUMENT,
     "the received word 256 at position 1 does not fit in 8 bits"},
    {"decode: null out", decode_null_out, CD_ERROR_ARGUMENT, "out is a null pointer"},
    {"write: missing folder", write_folder_missing, CD_ERROR_FILE, "/nonexistent/folder/code.txt"},
    {"format: null size", format_null_size, CD_ERROR_ARGUMENT, "size is a null pointer"},
    {"xor 0", xor_0, CD_ERROR_ARGUMENT, "value must lie from 1 to 255, not 0"},
    {"xor wider than bits", xor_too_wide, CD_ERROR_ARGUMENT,
     "value must lie from 1 to 255, not 256"},
    {"xor: null code", xor_null, CD_ERROR_ARGUMENT, "code is a null pointer"},
    {"swap past width", swap_past_width, CD_ERROR_ARGUMENT,
     "the bit positions must lie from 0 to 7, not 0,8"},
    {"random swaps 0", random_swaps_0, CD_ERROR_ARGUMENT,
     "iterations must lie from 1 to 10000, not 0"},
    {"random swaps 10001", random_swaps_too_many, CD_ERROR_ARGUMENT,
     "iterations must lie from 1 to 10000, not 10001"},
    {"sort: null code", sort_null, CD_ERROR_ARGUMENT, "code is a null pointer"},
    {"analyse: null out", analyse_null_out, CD_ERROR_ARGUMENT, "out is a null pointer"},
    {"analyse: null code", analyse_null_code, CD_ERROR_ARGUMENT, "code is a null pointer"},
    {"analyse: 300 threads", analyse_threads, CD_ERROR_ARGUMENT,
     "threads must lie from 0 to 256, not 300"},
    {"report: null text", report_null_text, CD_ERROR_ARGUMENT, "text is a null pointer"},
    {"job: null out", job_null_out, CD_ERROR_ARGUMENT, "out is a null pointer"},
    {"job: progress interval 0", job_interval_0, CD_ERROR_ARGUMENT,
     "interval_ms must lie from 10 to 60000"},
    {"job: null job", job_null_job, CD_ERROR_ARGUMENT, "job is a null pointer"},
    {"analyse: stopped", analyse_stopped, CD_STOPPED, "Process stopped!"},
    {"report: stopped", report_stopped, CD_STOPPED, "Process stopped!"},
    {"decode: stopped", decode_stopped, CD_STOPPED, "Process stopped!"},
    {"decode with a job: received word wider than bits", decode_job_wide_word, CD_ERROR_ARGUMENT,
     "the received word 256 at position 1 does not fit in 8 bits"},
};

int main(void) {
  int failures = 0;
  size_t i;
  const uint32_t* words;
  /* Without these handles most cases would have nothing to work on, so a failure here ends the
     test at once instead of being counted. */
  if (cd_search_create(8, 4, &search8) != CD_OK || cd_search_run(search8, &code8) != CD_OK) {
    printf("FAIL: the search of 8 bits at distance 4: %s\n", cd_last_error());
    return 1;
  }
  if (cd_job_create(&job) != CD_OK) {
    printf("FAIL: a job: %s\n", cd_last_error());
    return 1;
  }
  if (cd_code_create(8, NULL, 0, &empty) != CD_OK) {
    printf("FAIL: the empty code: %s\n", cd_last_error());
    return 1;
  }
  /* Fetched before the cases and read after them, so the check below sees the words as the refused
     calls left them. */
  words = cd_code_words(code8);
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const struct bad_call* c = &cases[i];
    cd_status status;
    out = NULL;
    search_out = NULL;
    /* Some cases leave start or excluded words behind, and the next cd_search_run would then
       report those instead of its own fault. Thread count, word limit and weights are not reset,
       as the cases that pass them expect to be refused. */
    cd_search_set_start(search8, NULL, 0);
    cd_search_set_excluded(search8, NULL, 0);
    cd_search_set_order(search8, CD_ORDER_WEIGHT);
    status = c->call();
    /* Both must match: many rows share CD_ERROR_ARGUMENT, so the status alone would not show that
       the right fault was found. */
    if (status != c->status || strstr(cd_last_error(), c->message) == NULL) {
      printf("FAIL: %s: %s \"%s\", wanted %s with \"%s\"\n", c->name, cd_status_name(status),
             cd_last_error(), cd_status_name(c->status), c->message);
      ++failures;
    }
    if (out != NULL || search_out != NULL) {
      printf("FAIL: %s: a failed call gave a handle\n", c->name);
      ++failures;
    }
  }
  /* Refused calls change nothing. */
  if (cd_code_size(code8) != 16 || cd_code_bits(code8) != 8 || words[1] != 15 || words[15] != 255) {
    printf("FAIL: a refused call changed the code\n");
    ++failures;
  }
  /* The accessors and the frees take null. */
  cd_code_free(NULL);
  cd_search_free(NULL);
  cd_search_stop(NULL);
  cd_job_stop(NULL);
  cd_job_free(NULL);
  cd_free(NULL);
  if (cd_code_size(NULL) != 0 || cd_code_bits(NULL) != 0 || cd_code_words(NULL) != NULL) {
    printf("FAIL: the accessors on null\n");
    ++failures;
  }
  /* Each run cleared its stop request: the job's next run is whole. */
  if (cd_code_analyse_job(code8, 1, job, &analysis) != CD_OK || analysis.minimum_distance != 4) {
    printf("FAIL: the job's run after the stopped ones: %s\n", cd_last_error());
    ++failures;
  }
  cd_job_free(job);
  cd_code_free(code8);
  cd_code_free(empty);
  cd_search_free(search8);
  (void)size;
  printf("%d of %d cases failed\n", failures, (int)(sizeof cases / sizeof cases[0]));
  /* Gives 0 or 1 rather than the count, as an exit status keeps only eight bits and 256 failures
     would look like success. */
  return failures != 0;
}
