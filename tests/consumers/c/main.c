/* @brief A program outside the project, built against the installed library with pkg-config:
 * it prints the code of 8 bits at distance 4. */
#include <codedistance/codedistance.h>
#include <stdio.h>

int main(void) {
  cd_search* search = NULL;
  cd_code* code = NULL;
  size_t i;
  if (cd_search_create(8, 4, &search) != CD_OK || cd_search_run(search, &code) != CD_OK) {
    fprintf(stderr, "%s\n", cd_last_error());
    cd_search_free(search);
    return 1;
  }
  for (i = 0; i < cd_code_size(code); ++i) printf("%u\n", (unsigned)cd_code_words(code)[i]);
  cd_code_free(code);
  cd_search_free(search);
  return 0;
}
