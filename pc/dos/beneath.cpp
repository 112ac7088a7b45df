#include "pc/dos/beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace pc::beneath {

namespace fs = std::filesystem;

namespace {

// As the kernel bounds a walk.
constexpr int kMaxLinks = 40;

// The names of a relative path, split at its slashes.
std::vector<std::string> Names(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '/') {
      if (i > start) out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// `host` relative to `root`, or nullopt when it is not under it. Paths from the drives start
// with their folder's path as it is spelt, so a comparison of text settles most.
std::optional<std::string> Relative(const fs::path& root, const fs::path& host) {
  std::string_view r = root.native();
  std::string_view h = host.native();
  while (r.size() > 1 && r.back() == '/') r.remove_suffix(1);
  if (h == r) return std::string(".");
  if (h.size() > r.size() && h.substr(0, r.size()) == r && h[r.size()] == '/' &&
      h.find("/..") == std::string_view::npos) {
    return std::string(h.substr(r.size() + 1));
  }
  fs::path relative = host.lexically_normal().lexically_relative(root.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return relative.native();
}

std::optional<std::string> LinkTarget(int directory, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t n = readlinkat(directory, name.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (size_t(n) < target.size()) {
      target.resize(size_t(n));
      return target;
    }
    if (target.size() >= 65536) return std::nullopt;
    target.resize(target.size() * 2);
  }
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) close(fd_);
}

int Fd::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

std::optional<Landing> Walk(const fs::path& root, const fs::path& host, bool followLast,
                            int* error) {
  auto fail = [&](int e) -> std::optional<Landing> {
    *error = e;
    return std::nullopt;
  };
  auto relative = Relative(root, host);
  if (!relative) return fail(EXDEV);
  // The folder's real path, needed only for an absolute link.
  std::optional<fs::path> top;

  std::vector<Fd> open;  // the folder, then each directory entered
  open.emplace_back(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!open.back()) return fail(errno);
  std::vector<std::string> first = Names(*relative);
  std::deque<std::string> todo(first.begin(), first.end());
  int links = 0;
  auto here = [&] { return Landing{std::move(open.back()), "."}; };
  while (!todo.empty()) {
    std::string name = std::move(todo.front());
    todo.pop_front();
    bool last = todo.empty();
    if (name == ".") {
      if (last) return here();
      continue;
    }
    if (name == "..") {
      if (open.size() == 1) return fail(EXDEV);
      open.pop_back();
      if (last) return here();
      continue;
    }
    int at = open.back().get();
    struct stat st {};
    if (fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) return Landing{std::move(open.back()), name};
      return fail(errno);
    }
    if (S_ISLNK(st.st_mode) && (!last || followLast)) {
      if (++links > kMaxLinks) return fail(ELOOP);
      auto target = LinkTarget(at, name);
      if (!target || target->empty()) return fail(ENOENT);
      std::string t = *target;
      if (t.front() == '/') {
        if (!top) {
          std::error_code ec;
          top = fs::canonical(root, ec);
          if (ec) return fail(ENOENT);
        }
        fs::path inside = fs::path(t).lexically_normal().lexically_relative(*top);
        if (inside.empty() || *inside.begin() == "..") return fail(EXDEV);
        open.resize(1);
        t = inside.native();
      }
      std::vector<std::string> names = Names(t);
      if (names.empty()) names.push_back(".");
      todo.insert(todo.begin(), names.begin(), names.end());
      continue;
    }
    if (last) return Landing{std::move(open.back()), name};
    if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
    Fd next(openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return fail(errno);
    open.push_back(std::move(next));
  }
  return here();
}

int Open(const fs::path& root, const fs::path& host, int flags, mode_t mode) {
  int error = 0;
  auto landing = Walk(root, host, true, &error);
  if (!landing) {
    errno = error;
    return -1;
  }
  const int at = landing->directory.get();
  const char* name = landing->name.c_str();
  // Looked at first so that no device is even opened; the descriptor is checked again, as the
  // entry may have been swapped since.
  struct stat st {};
  if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !Openable(st.st_mode)) {
    errno = EACCES;
    return -1;
  }
  int fd = openat(at, name, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !Openable(st.st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

std::optional<struct stat> Stat(const fs::path& root, const fs::path& host) {
  int error = 0;
  auto landing = Walk(root, host, true, &error);
  if (!landing) return std::nullopt;
  struct stat st {};
  if (fstatat(landing->directory.get(), landing->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISLNK(st.st_mode)) {
    return std::nullopt;
  }
  return st;
}

std::optional<struct stat> LinkStat(const fs::path& root, const fs::path& host) {
  int error = 0;
  auto landing = Walk(root, host, false, &error);
  if (!landing) return std::nullopt;
  struct stat st {};
  if (fstatat(landing->directory.get(), landing->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  return st;
}

bool MakeDirectory(const fs::path& root, const fs::path& host) {
  int error = 0;
  auto landing = Walk(root, host, false, &error);
  if (!landing) {
    errno = error;
    return false;
  }
  return mkdirat(landing->directory.get(), landing->name.c_str(), 0755) == 0;
}

bool Remove(const fs::path& root, const fs::path& host, bool directory) {
  int error = 0;
  auto landing = Walk(root, host, false, &error);
  if (!landing) {
    errno = error;
    return false;
  }
  return unlinkat(landing->directory.get(), landing->name.c_str(), directory ? AT_REMOVEDIR : 0) ==
         0;
}

bool Rename(const fs::path& root, const fs::path& from, const fs::path& to) {
  int error = 0;
  auto a = Walk(root, from, false, &error);
  auto b = a ? Walk(root, to, false, &error) : std::nullopt;
  if (!a || !b) {
    errno = error;
    return false;
  }
#ifdef RENAME_NOREPLACE
  if (renameat2(a->directory.get(), a->name.c_str(), b->directory.get(), b->name.c_str(),
                RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system or C library without RENAME_NOREPLACE: look first.
  struct stat st {};
  if (fstatat(b->directory.get(), b->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return renameat(a->directory.get(), a->name.c_str(), b->directory.get(), b->name.c_str()) == 0;
}

bool SetMode(const fs::path& root, const fs::path& host, mode_t mode) {
  int error = 0;
  auto landing = Walk(root, host, true, &error);
  if (!landing) {
    errno = error;
    return false;
  }
  Fd file(openat(landing->directory.get(), landing->name.c_str(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file) return fchmod(file.get(), mode) == 0;
  if (errno == ELOOP) return false;
  // Not readable: change it by name, still without following a link.
  return fchmodat(landing->directory.get(), landing->name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0;
}

Fd OpenFolder(const fs::path& root, const fs::path& host) {
  int error = 0;
  auto landing = Walk(root, host, true, &error);
  if (!landing) {
    errno = error;
    return Fd();
  }
  return Fd(openat(landing->directory.get(), landing->name.c_str(),
                   O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<std::vector<Name>> List(int folder) {
  std::vector<Name> out;
  int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    int error = errno;
    close(fd);
    errno = error;
    return std::nullopt;
  }
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Name n{name, mode_t(DTTOIF(e->d_type))};
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      n.type = st.st_mode & S_IFMT;
    }
    out.push_back(std::move(n));
  }
  closedir(dir);
  return out;
}

std::optional<std::vector<Name>> List(const fs::path& root, const fs::path& host) {
  Fd folder = OpenFolder(root, host);
  if (!folder) return std::nullopt;
  return List(folder.get());
}

}  // namespace pc::beneath
