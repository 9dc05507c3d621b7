#include "OutputFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

// Closes a descriptor on the way out, thrown exceptions included.
class Descriptor {
 public:
  explicit Descriptor(int fd) : mFd(fd) {}
  ~Descriptor() {
    if (mFd >= 0) close(mFd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Release() {
    const int fd = mFd;
    mFd = -1;
    return fd;
  }
  bool Close() { return close(Release()) == 0; }

 private:
  int mFd;
};

// True on overlayfs, where a copy-up gives a file a new birth time.
bool OnOverlay(int dirfd, const char* path) {
  struct statfs fs;
  const int rc = *path == '\0' ? fstatfs(dirfd, &fs) : statfs(path, &fs);
  return rc == 0 && fs.f_type == OVERLAYFS_SUPER_MAGIC;
}

// The identity and type of `path` (AT_EMPTY_PATH with "": of the descriptor
// `dirfd` itself; else a path from the current folder). Where statx fails
// (an old kernel, a filter), no birth time.
bool Identify(int dirfd, const char* path, int flags, FileId& id, mode_t& mode) {
  struct statx sx;
  struct stat st;
  dev_t names;
  if (statx(dirfd, path, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) == 0) {
    const bool birth = (sx.stx_mask & STATX_BTIME) != 0 && !OnOverlay(dirfd, path);
    id = {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino, birth, sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
    mode = sx.stx_mode;
    names = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
  } else if (fstatat(dirfd, path, &st, flags) == 0) {
    id = {st.st_dev, st.st_ino, false, 0, 0};
    mode = st.st_mode;
    names = st.st_rdev;
  } else {
    return false;
  }
  if (S_ISBLK(mode)) id = {names, 0, false, 0, 0};
  return true;
}

// The kinds of file an input is recognised as: a regular file, or a block
// device, which another node or a link may name too.
bool Guarded(mode_t mode) { return S_ISREG(mode) || S_ISBLK(mode); }

// A system call, again while a signal interrupts it.
template <typename Call>
int Retrying(Call call) {
  int rc;
  do {
    rc = call();
  } while (rc < 0 && errno == EINTR);
  return rc;
}

enum class Lock { kLocked, kInUse, kFailed };

// A kind of lock missing here (an old kernel, a file system): gone without.
bool LockMissing(int error) {
  return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// One try at an flock and an OFD write lock over the whole file, which meets
// POSIX and OFD locks alike. kFailed leaves errno set.
Lock TryLock(int fd) {
  if (Retrying([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0 && !LockMissing(errno)) {
    return errno == EWOULDBLOCK ? Lock::kInUse : Lock::kFailed;
  }
  struct flock whole = {};
  whole.l_type = F_WRLCK;  // from SEEK_SET 0 to the end
  if (Retrying([&] { return fcntl(fd, F_OFD_SETLK, &whole); }) != 0 && !LockMissing(errno)) {
    return errno == EAGAIN || errno == EACCES ? Lock::kInUse : Lock::kFailed;
  }
  return Lock::kLocked;
}

bool Cut(int fd) {
  return Retrying([&] { return ftruncate(fd, 0); }) == 0;
}

// Writes what `write` renders through `buffer`; the errno of the first
// failure or 0.
int Render(FdBuffer& buffer, const std::function<void(std::ostream&)>& write) {
  std::ostream os(&buffer);
  write(os);
  buffer.Drain();
  return buffer.Error() != 0 ? buffer.Error() : (os.good() ? 0 : EIO);
}

}  // namespace

FdBuffer::FdBuffer(int fd) : mFd(fd), mBuf(kBufferBytes) { setp(mBuf.data(), mBuf.data() + mBuf.size()); }

bool FdBuffer::Drain() {
  const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(mBuf.data(), mBuf.data() + mBuf.size());
  return ok;
}

FdBuffer::int_type FdBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize FdBuffer::xsputn(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    if (pptr() == epptr() && !Drain()) break;
    const std::streamsize part = std::min<std::streamsize>(n - done, epptr() - pptr());
    std::memcpy(pptr(), s + done, static_cast<std::size_t>(part));
    pbump(static_cast<int>(part));
    done += part;
  }
  return done;
}

bool FdBuffer::WriteAll(const char* p, std::size_t n) {
  if (mError != 0) return false;
  while (n > 0) {
    const ssize_t done = ::write(mFd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      mError = done < 0 && errno != 0 ? errno : EIO;
      return false;
    }
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

int WriteThrough(int fd, const std::function<void(std::ostream&)>& write) {
  FdBuffer buffer(fd);
  return Render(buffer, write);
}

bool GetFileId(const std::string& path, FileId& id) {
  mode_t mode;
  return Identify(AT_FDCWD, path.c_str(), 0, id, mode) && Guarded(mode);
}

bool SameFile(const FileId& a, const FileId& b) {
  return a.mDev == b.mDev && a.mIno == b.mIno &&
         (!a.mHasBirth || !b.mHasBirth || (a.mBirthSec == b.mBirthSec && a.mBirthNsec == b.mBirthNsec));
}

bool InputFiles::Remember(int fd, const std::string& path) {
  FileId id;
  mode_t mode;
  if (fd < 0) return true;
  if (!Identify(fd, "", AT_EMPTY_PATH, id, mode)) return false;
  if (Guarded(mode) && !Holds(id)) mFiles.emplace_back(id, path);
  return true;
}

const std::string* InputFiles::Find(const FileId& id) const {
  for (const auto& [read, path] : mFiles) {
    if (SameFile(read, id)) return &path;
  }
  return nullptr;
}

OutputOpen OpenOutputFile(const std::string& path, const InputFiles& inputs, bool special) {
  OutputOpen result;
  auto fail = [&](Written why) {
    result.mFailure = why;
    result.mError = errno != 0 ? errno : EIO;
    return result;
  };
  mode_t mode;
  if (Identify(AT_FDCWD, path.c_str(), 0, result.mId, mode)) {
    if (Guarded(mode) && inputs.Holds(result.mId)) return fail(Written::kIsInput);
    if (!special && !S_ISREG(mode)) return fail(Written::kNotOpened);
  }
  // Not waiting: a lease makes the open fail at once.
  auto openAs = [&](int flags) { return Retrying([&] { return open(path.c_str(), flags, 0666); }); };
  const int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC;
  int fd = openAs(flags | O_NONBLOCK);
  if (fd < 0 && errno == ENXIO && special) fd = openAs(flags);  // a FIFO without a reader yet
  if (fd < 0) return fail(errno == EWOULDBLOCK ? Written::kInUse : Written::kNotOpened);
  Descriptor file(fd);
  if (!Identify(fd, "", AT_EMPTY_PATH, result.mId, mode)) return fail(Written::kNotOpened);
  if (Guarded(mode) && inputs.Holds(result.mId)) return fail(Written::kIsInput);
  if (!special && !S_ISREG(mode)) return fail(Written::kNotOpened);
  result.mRegular = S_ISREG(mode);
  if (!result.mRegular) {  // a pipe's writes wait for room
    const int now = fcntl(fd, F_GETFL);
    if (now == -1 || fcntl(fd, F_SETFL, now & ~O_NONBLOCK) == -1) return fail(Written::kNotOpened);
  } else if (const Lock lock = TryLock(fd); lock != Lock::kLocked) {
    return fail(lock == Lock::kInUse ? Written::kInUse : Written::kNotOpened);
  }
  result.mFd = file.Release();
  return result;
}

Written WriteOutputFile(const std::string& path, const InputFiles& inputs, bool special,
                        const std::function<void(std::ostream&)>& write) {
  const OutputOpen opened = OpenOutputFile(path, inputs, special);
  const int fd = opened.mFd;
  if (fd < 0) return opened.mFailure;
  Descriptor file(fd);
  FdBuffer buffer(fd);  // before the cut: memory that runs short leaves the file as it was
  if (opened.mRegular && !Cut(fd)) return Written::kNotWritten;
  int error;
  try {
    error = Render(buffer, write);
  } catch (...) {
    if (opened.mRegular) Cut(fd);
    throw;
  }
  if (error != 0 && opened.mRegular) Cut(fd);  // no partial file that looks whole
  return file.Close() && error == 0 ? Written::kWritten : Written::kNotWritten;
}

void ReportOutput(const std::string& name, Written result) {
  const char* why = nullptr;
  switch (result) {
    case Written::kWritten:
      return;
    case Written::kIsInput:
      why = " file is an input, not written";
      break;
    case Written::kInUse:
      why = " file is in use, not written";
      break;
    case Written::kNotOpened:
      why = " file open failed";
      break;
    case Written::kNotWritten:
      why = " file write failed";
      break;
  }
  std::cout << name << why << std::endl;
}
