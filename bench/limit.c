/* The limit of bench/run: the job of a run, in the run's own shape, done as
 * fast as plain C on Linux does it. It reads the same nine-line configuration
 * file and then, as a run does:
 *
 *  - deletes the staged screens and work files of the last run;
 *  - starts itself again as a child (the run starts its interpreter) that
 *    lists the board into temp.dat: getdents64 into a 1 MiB buffer, the
 *    names kept in one block, a sort on compact records keyed by an 8-byte
 *    upper-cased prefix, the rows written through a 1 MiB buffer;
 *  - filters temp.dat into temp2.dat (upper-cased, the index files dropped);
 *  - writes each screen from temp2.dat read afresh, rows built straight into
 *    a 1 MiB output buffer;
 *  - copies each screen into a new temporary file beside its place in the
 *    display directory (copy_file_range), starts the first copy's writeback
 *    while the second is made, syncs both and renames them into place.
 *
 * The screens are byte for byte those of filescreens, stamp line aside. It
 * handles what the boards of bench/run hold: names of bytes 0x20 to 0x7F
 * without "@", screen names without a directory part.
 *
 *   cd STAGING && limit board.cfg
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kValues = 9, kBufferSize = 1 << 20 };

static void die(const char* what) {
  perror(what);
  exit(1);
}

/* --- output through one large buffer ---------------------------------- */

struct Out {
  int fd;
  size_t used;
  char* data;
};

static void out_open(struct Out* out, const char* path) {
  out->fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out->fd < 0) die(path);
  out->used = 0;
  if (out->data == NULL && (out->data = malloc(kBufferSize)) == NULL) die("malloc");
}

static void out_flush(struct Out* out) {
  for (size_t done = 0; done < out->used;) {
    const ssize_t put = write(out->fd, out->data + done, out->used - done);
    if (put <= 0) die("write");
    done += (size_t)put;
  }
  out->used = 0;
}

/* Room for size more bytes (size is at most a few KiB). */
static char* out_room(struct Out* out, size_t size) {
  if (out->used + size > kBufferSize) out_flush(out);
  return out->data + out->used;
}

static void out_put(struct Out* out, const char* bytes, size_t size) {
  memcpy(out_room(out, size), bytes, size);
  out->used += size;
}

static void out_close(struct Out* out) {
  out_flush(out);
  if (close(out->fd) != 0) die("close");
}

/* A whole file in memory. */
static char* slurp(const char* path, size_t* size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) die(path);
  struct stat st;
  if (fstat(fd, &st) != 0) die(path);
  char* data = malloc((size_t)st.st_size + 1);
  if (data == NULL) die("malloc");
  size_t got = 0;
  for (ssize_t n; got < (size_t)st.st_size && (n = read(fd, data + got, (size_t)st.st_size - got)) > 0;)
    got += (size_t)n;
  close(fd);
  *size = got;
  return data;
}

/* --- the child: DIR /B /O into temp.dat ----------------------------------- */

struct Record {
  uint64_t key;    /* the first 8 upper-cased bytes, big-endian, zero-padded */
  uint32_t offset; /* of the name in the block */
  uint16_t length;
  uint8_t directory;
};

static const char* g_block;

static unsigned char upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? (unsigned char)(c - 'a' + 'A') : c;
}

static int listed_before(const void* a, const void* b) {
  const struct Record* x = a;
  const struct Record* y = b;
  if (x->directory != y->directory) return y->directory - x->directory;
  if (x->key != y->key) return x->key < y->key ? -1 : 1;
  const unsigned char* p = (const unsigned char*)g_block + x->offset;
  const unsigned char* q = (const unsigned char*)g_block + y->offset;
  const size_t common = x->length < y->length ? x->length : y->length;
  for (size_t i = 8; i < common; ++i) {
    if (upper(p[i]) != upper(q[i])) return upper(p[i]) < upper(q[i]) ? -1 : 1;
  }
  if (x->length != y->length) return x->length < y->length ? -1 : 1;
  return memcmp(p, q, x->length);
}

struct linux_dirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

static int list_board(const char* path) {
  /* The redirection's file comes first, as the interpreter makes it. */
  struct Out out = {0, 0, NULL};
  out_open(&out, "temp.dat");
  const int dir = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) die(path);
  char* buffer = malloc(kBufferSize);
  size_t block_size = 1 << 20, block_used = 0, capacity = 4096, count = 0;
  char* block = malloc(block_size);
  struct Record* records = malloc(capacity * sizeof *records);
  if (buffer == NULL || block == NULL || records == NULL) die("malloc");
  for (;;) {
    const long got = syscall(SYS_getdents64, dir, buffer, kBufferSize);
    if (got < 0) die("getdents64");
    if (got == 0) break;
    for (long at = 0; at < got;) {
      const struct linux_dirent64* found = (const void*)(buffer + at);
      at += found->d_reclen;
      if (found->d_name[0] == '.') continue; /* ".", ".." and hidden names */
      unsigned char type = found->d_type;
      if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat st;
        if (fstatat(dir, found->d_name, &st, 0) != 0) continue;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (type != DT_DIR && type != DT_REG) continue;
      const size_t length = strlen(found->d_name);
      if (block_used + length > block_size && (block = realloc(block, block_size *= 2)) == NULL)
        die("realloc");
      if (count == capacity && (records = realloc(records, (capacity *= 2) * sizeof *records)) == NULL)
        die("realloc");
      memcpy(block + block_used, found->d_name, length);
      uint64_t key = 0;
      for (size_t i = 0; i < 8; ++i)
        key = key << 8 | (i < length ? upper((unsigned char)found->d_name[i]) : 0);
      records[count++] = (struct Record){key, (uint32_t)block_used, (uint16_t)length, type == DT_DIR};
      block_used += length;
    }
  }
  close(dir);
  g_block = block;
  qsort(records, count, sizeof *records, listed_before);
  if (count == 0) {
    fputs("File Not Found\n", stderr);
    out_close(&out);
    return 1;
  }
  for (size_t i = 0; i < count; ++i) {
    char* at = out_room(&out, records[i].length + 2u);
    memcpy(at, block + records[i].offset, records[i].length);
    memcpy(at + records[i].length, "\r\n", 2);
    out.used += records[i].length + 2u;
  }
  out_close(&out);
  return 0;
}

/* --- the parent ----------------------------------------------------------- */

/* The nine values: a CR ends a line, an LF right after it belongs to the
 * line end, and LFs at either end of a value are dropped. */
static void read_values(const char* path, char* values[kValues]) {
  size_t size = 0;
  char* text = slurp(path, &size);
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
  for (char* c = values[0]; *c; ++c) *c = *c == '\\' ? '/' : *c;
  for (char* c = values[3]; *c; ++c) *c = *c == '\\' ? '/' : *c;
}

static void run_child(const char* self, const char* board) {
  char* argv[] = {(char*)self, "--list", (char*)board, NULL};
  pid_t child;
  if (posix_spawn(&child, self, NULL, NULL, argv, environ) != 0) die("posix_spawn");
  int status;
  if (waitpid(child, &status, 0) < 0) die("waitpid");
}

static int is_index_name(const char* key, size_t length) {
  static const char* const kIndexNames[] = {"FILES.LST", "FILES.IDX", "FILES.BK$", "FILES.BAK"};
  if (length != 9) return 0;
  for (size_t i = 0; i < 4; ++i) {
    if (memcmp(key, kIndexNames[i], 9) == 0) return 1;
  }
  return 0;
}

/* temp.dat upper-cased into temp2.dat, the index files left out; false when
 * nothing is left. */
static int filter_listing(struct Out* out) {
  size_t size = 0;
  char* raw = slurp("temp.dat", &size);
  out_open(out, "temp2.dat");
  size_t listed = 0;
  for (char *line = raw, *end = raw + size; line < end;) {
    char* cr = memchr(line, '\r', (size_t)(end - line));
    const size_t length = (size_t)((cr == NULL ? end : cr) - line);
    char* at = out_room(out, length + 2);
    for (size_t i = 0; i < length; ++i) at[i] = (char)upper((unsigned char)line[i]);
    line += length + 2;
    if (is_index_name(at, length)) continue;
    memcpy(at + length, "\r\n", 2);
    out->used += length + 2;
    ++listed;
  }
  out_close(out);
  free(raw);
  unlink("temp.dat");
  return listed > 0;
}

static const char kSpaces[] =
    "                                                                               ";
static const char kEquals[] =
    "===============================================================================";

static void put_text(struct Out* out, const char* text) {
  out_put(out, text, strlen(text));
}

static void put_rule(struct Out* out, char* v[kValues]) {
  put_text(out, "@X");
  put_text(out, v[5]);
  put_text(out, v[6]);
  put_text(out, kEquals);
  put_text(out, "\r\n");
}

static void write_screen(struct Out* out, const char* name, char* v[kValues], const char* stamp,
                         int bulletin) {
  size_t size = 0;
  char* list = slurp("temp2.dat", &size);
  out_open(out, name);
  put_text(out, "@CLS@\r\r\n");
  put_text(out, stamp);
  put_text(out, "\r\n");
  put_rule(out, v);
  const char* back = v[5];
  const char* title = v[4];
  put_text(out, "@X");
  put_text(out, back);
  if (strcmp(title, "NONE") == 0) {
    put_text(out, bulletin ? "F" : v[7]);
    put_text(out, kSpaces);
  } else {
    const int fill = 69 - (int)strlen(title);
    put_text(out, v[7]);
    out_put(out, kSpaces, 10);
    put_text(out, title);
    if (bulletin) {
      put_text(out, "@X");
      put_text(out, back);
      put_text(out, v[7]);
    }
    out_put(out, kSpaces, fill > 0 ? (size_t)fill : 0);
  }
  put_text(out, "\r\n");
  put_rule(out, v);
  char code[64];
  const int code_length = snprintf(code, sizeof code, "@X%s%s%.20s", v[5], v[8], kSpaces);
  if (code_length < 0 || (size_t)code_length >= sizeof code) die("colour values too long");
  for (char *line = list, *end = list + size; line < end;) {
    const char* cr = memchr(line, '\r', (size_t)(end - line));
    const size_t length = (size_t)((cr == NULL ? end : cr) - line);
    const size_t fill = length < 59 ? 59 - length : 0;
    char* at = out_room(out, (size_t)code_length + length + fill + 2);
    memcpy(at, code, (size_t)code_length);
    memcpy(at + code_length, line, length);
    memcpy(at + code_length + length, kSpaces, fill);
    memcpy(at + code_length + length + fill, "\r\n", 2);
    out->used += (size_t)code_length + length + fill + 2;
    line += length + 2;
  }
  put_rule(out, v);
  put_text(out, "@X0F@PAUSE@@CLS@\r\n");
  out_close(out);
  free(list);
}

/* A copy of the staged screen in a new temporary file of the display
 * directory; its descriptor, still open for the sync. */
static int copy_to_temporary(const char* display, const char* name, char* temporary,
                             size_t room) {
  snprintf(temporary, room, "%s/.%s.%ld.tmp", display, name, (long)getpid());
  const int from = open(name, O_RDONLY | O_CLOEXEC);
  const int to = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (from < 0 || to < 0) die(temporary);
  for (;;) {
    const ssize_t copied = copy_file_range(from, NULL, to, NULL, 1 << 30, 0);
    if (copied < 0) die("copy_file_range");
    if (copied == 0) break;
  }
  close(from);
  return to;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--list") == 0) return list_board(argv[2]);
  if (argc != 2) {
    fputs("usage: limit CONFIG\n", stderr);
    return 2;
  }
  char* v[kValues];
  read_values(argv[1], v);
  const int bulletin = strcmp(v[1], "NONE") != 0;
  const int logon = strcmp(v[2], "NONE") != 0 && strcmp(v[2], v[1]) != 0;
  if (bulletin) unlink(v[1]);
  if (logon) unlink(v[2]);

  char self[4096];
  const ssize_t self_length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (self_length < 0) die("readlink");
  self[self_length] = '\0';
  run_child(self, v[3]);

  struct Out out = {0, 0, NULL};
  if (!filter_listing(&out)) {
    unlink("temp2.dat");
    char path[8192];
    snprintf(path, sizeof path, "%s/%s", v[0], v[1]);
    if (bulletin) unlink(path);
    snprintf(path, sizeof path, "%s/%s", v[0], v[2]);
    if (logon) unlink(path);
    return 0;
  }
  char stamp[128];
  const time_t now = time(NULL);
  strftime(stamp, sizeof stamp,
           "@X0F        @X0EThis screen compiled on date: @X0C%m-%d-%Y @X0ETime: @X0C%H:%M:%S",
           localtime(&now));
  if (bulletin) write_screen(&out, v[1], v, stamp, 1);
  if (strcmp(v[2], "NONE") != 0) write_screen(&out, v[2], v, stamp, 0);
  unlink("temp2.dat");

  char bulletin_temporary[8192], logon_temporary[8192];
  int bulletin_fd = -1, logon_fd = -1;
  if (bulletin) {
    bulletin_fd = copy_to_temporary(v[0], v[1], bulletin_temporary, sizeof bulletin_temporary);
    sync_file_range(bulletin_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  if (logon) logon_fd = copy_to_temporary(v[0], v[2], logon_temporary, sizeof logon_temporary);
  if (bulletin && fsync(bulletin_fd) != 0) die("fsync");
  if (logon && fsync(logon_fd) != 0) die("fsync");
  char path[8192];
  if (bulletin) {
    snprintf(path, sizeof path, "%s/%s", v[0], v[1]);
    if (rename(bulletin_temporary, path) != 0) die(path);
    close(bulletin_fd);
  }
  if (logon) {
    snprintf(path, sizeof path, "%s/%s", v[0], v[2]);
    if (rename(logon_temporary, path) != 0) die(path);
    close(logon_fd);
  }
  return 0;
}
