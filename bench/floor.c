/* The floor of bench/run: the least work that yields the screens of a run.
 * It reads the same nine-line configuration file, lists the board with one
 * readdir pass (no stat unless the entry type is unknown), sorts the names
 * as "DIR /B /O" does, and writes the filtered list and the two screens with
 * large buffers, the screens straight into the display directory. It handles
 * what the boards of bench/run hold: names without bytes above 0x7F.
 *
 *   cd STAGING && floor board.cfg
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kValues = 9, kBufferSize = 1 << 20 };

struct Entry {
  int directory;
  char* key;  /* upper-cased name */
  char* name; /* as the directory stores it */
};

static void die(const char* what) {
  perror(what);
  exit(1);
}

/* The nine values: a CR ends a line, an LF right after it belongs to the
 * line end, and LFs at either end of a value are dropped. */
static void read_values(const char* path, char* values[kValues]) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) die(path);
  static char text[1 << 16];
  const size_t size = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  text[size] = '\0';
  char* at = text;
  for (int i = 0; i < kValues; ++i) {
    char* end = strchr(at, '\r');
    char* next = end == NULL ? at + strlen(at) : end + 1;
    if (end == NULL) end = next;
    if (*next == '\n') ++next;
    *end = '\0';
    while (*at == '\n') ++at;
    while (end > at && end[-1] == '\n') *--end = '\0';
    values[i] = at;
    at = next;
  }
}

static void to_host(char* name) {
  for (; *name; ++name) {
    if (*name == '\\') *name = '/';
  }
}

static int listed_before(const void* a, const void* b) {
  const struct Entry* x = a;
  const struct Entry* y = b;
  if (x->directory != y->directory) return y->directory - x->directory;
  const int by_key = strcmp(x->key, y->key);
  return by_key != 0 ? by_key : strcmp(x->name, y->name);
}

static int is_directory(DIR* dir, const struct dirent* found, int* listable) {
  unsigned char type = found->d_type;
  if (type == DT_UNKNOWN || type == DT_LNK) {
    struct stat st;
    if (fstatat(dirfd(dir), found->d_name, &st, 0) != 0) {
      *listable = 0;
      return 0;
    }
    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
  }
  *listable = type == DT_DIR || type == DT_REG;
  return type == DT_DIR;
}

/* Names live side by side in large blocks, so sorting touches few lines of
 * memory. */
static char* take(size_t size) {
  enum { kBlock = 1 << 20 };
  static char* block = NULL;
  static size_t left = 0;
  if (size > left) {
    left = size > kBlock ? size : kBlock;
    block = malloc(left);
    if (block == NULL) die("malloc");
  }
  char* taken = block;
  block += size;
  left -= size;
  return taken;
}

static struct Entry* list_board(const char* path, size_t* count) {
  DIR* dir = opendir(path);
  if (dir == NULL) die(path);
  size_t capacity = 1024;
  struct Entry* entries = malloc(capacity * sizeof *entries);
  *count = 0;
  for (const struct dirent* found; (found = readdir(dir)) != NULL;) {
    if (found->d_name[0] == '.') continue; /* ".", ".." and hidden names */
    int listable = 0;
    const int directory = is_directory(dir, found, &listable);
    if (!listable) continue;
    if (*count == capacity) entries = realloc(entries, (capacity *= 2) * sizeof *entries);
    const size_t length = strlen(found->d_name);
    char* both = take(2 * length + 2);
    memcpy(both, found->d_name, length + 1);
    for (size_t i = 0; i <= length; ++i) {
      const char c = found->d_name[i];
      both[length + 1 + i] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    }
    entries[(*count)++] = (struct Entry){directory, both + length + 1, both};
  }
  closedir(dir);
  qsort(entries, *count, sizeof *entries, listed_before);
  return entries;
}

static FILE* create(const char* dir, const char* name) {
  char path[4096];
  if (dir != NULL) {
    snprintf(path, sizeof path, "%s/%s", dir, name);
  } else {
    snprintf(path, sizeof path, "%s", name);
  }
  FILE* file = fopen(path, "wb");
  if (file == NULL) die(path);
  setvbuf(file, NULL, _IOFBF, kBufferSize);
  return file;
}

static void finish(FILE* file) {
  if (fclose(file) != 0) die("write");
}

static int is_index_name(const char* key) {
  static const char* const kIndexNames[] = {"FILES.LST", "FILES.IDX", "FILES.BK$", "FILES.BAK"};
  for (size_t i = 0; i < sizeof kIndexNames / sizeof *kIndexNames; ++i) {
    if (strcmp(key, kIndexNames[i]) == 0) return 1;
  }
  return 0;
}

static const char kSpaces[] =
    "                                                                               ";
static const char kEquals[] =
    "===============================================================================";

static void write_head(FILE* file, char* v[kValues], const char* stamp, int bulletin) {
  const char* back = v[5];
  const char* title = v[4];
  fprintf(file, "@CLS@\r\r\n%s\r\n@X%s%s%s\r\n", stamp, back, v[6], kEquals);
  if (strcmp(title, "NONE") == 0) {
    fprintf(file, "@X%s%s%s\r\n", back, bulletin ? "F" : v[7], kSpaces);
  } else {
    const int fill = 69 - (int)strlen(title);
    fprintf(file, "@X%s%s%.10s%s", back, v[7], kSpaces, title);
    if (bulletin) fprintf(file, "@X%s%s", back, v[7]);
    fprintf(file, "%.*s\r\n", fill > 0 ? fill : 0, kSpaces);
  }
  fprintf(file, "@X%s%s%s\r\n", back, v[6], kEquals);
}

static void write_tail(FILE* file, char* v[kValues]) {
  fprintf(file, "@X%s%s%s\r\n@X0F@PAUSE@@CLS@\r\n", v[5], v[6], kEquals);
  finish(file);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: floor CONFIG\n", stderr);
    return 2;
  }
  char* v[kValues];
  read_values(argv[1], v);
  to_host(v[0]);
  to_host(v[3]);

  size_t count = 0;
  const struct Entry* entries = list_board(v[3], &count);

  FILE* list = create(NULL, "temp2.dat");
  size_t listed = 0;
  for (size_t i = 0; i < count; ++i) {
    if (is_index_name(entries[i].key)) continue;
    fputs_unlocked(entries[i].key, list);
    fputs_unlocked("\r\n", list);
    ++listed;
  }
  finish(list);
  if (listed == 0) {
    unlink("temp2.dat");
    return 0;
  }

  char stamp[128];
  const time_t now = time(NULL);
  const struct tm* local = localtime(&now);
  strftime(stamp, sizeof stamp,
           "@X0F        @X0EThis screen compiled on date: @X0C%m-%d-%Y @X0ETime: @X0C%H:%M:%S",
           local);
  FILE* screens[2] = {NULL, NULL};
  if (strcmp(v[1], "NONE") != 0) screens[0] = create(v[0], v[1]);
  if (strcmp(v[2], "NONE") != 0) screens[1] = create(v[0], v[2]);
  for (int s = 0; s < 2; ++s) {
    if (screens[s] != NULL) write_head(screens[s], v, stamp, s == 0);
  }
  /* Each row is put together once and written to both screens. */
  char row[8192];
  const int code = snprintf(row, sizeof row, "@X%s%s%.20s", v[5], v[8], kSpaces);
  if (code < 0 || (size_t)code + 512 > sizeof row) {
    fputs("floor: colour values too long\n", stderr);
    return 1;
  }
  for (size_t i = 0; i < count; ++i) {
    if (is_index_name(entries[i].key)) continue;
    const size_t length = strlen(entries[i].key);
    const size_t fill = length < 59 ? 59 - length : 0;
    char* at = row + code;
    memcpy(at, entries[i].key, length);
    memcpy(at + length, kSpaces, fill);
    memcpy(at + length + fill, "\r\n", 2);
    const size_t size = (size_t)code + length + fill + 2;
    for (int s = 0; s < 2; ++s) {
      if (screens[s] != NULL) fwrite_unlocked(row, 1, size, screens[s]);
    }
  }
  for (int s = 0; s < 2; ++s) {
    if (screens[s] != NULL) write_tail(screens[s], v);
  }
  unlink("temp2.dat");
  return 0;
}
