/*
 * Implements the harness the end-to-end tests use: it starts programs as child processes with
 * their output in a temporary file, starts a virtual X server, runs a proxy between programs and a
 * server that can stop reading or drop connections on command, and reads and drives windows
 * through an X session. Child caches the exit status once it reaps the process, and stop and wait
 * build on running. XProxy serves from one thread, while the test thread sends it one-byte
 * commands over a pipe and blocks on a second pipe until the thread has acted. XSession installs
 * an error handler that ignores X errors before it opens the display. readText turns the pixels of
 * a screenshot back into text by matching each cell against a bitmap font.
 */
#include "xharness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

namespace morvane::e2e {
namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// X errors (a window that went away, a minimised window that cannot be read) are
// expected while tests act on live programs: they are ignored, never fatal.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The _NET_WM_PID of `w` (`pidAtom` names it on this display), or 0.
unsigned long windowPid(Display* d, Window w, Atom pidAtom) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  // Asks for exactly one 32-bit CARDINAL; Xlib returns format-32 data as an array of long, which
  // is why it is read as unsigned long.
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1 && format == 32) {
    pid = *reinterpret_cast<unsigned long*>(data);
  }
  if (data) XFree(data);
  return pid;
}

// Depth-first search below `w` for a window of process `pid`.
Window findByPid(Display* d, Window w, unsigned long pid, Atom pidAtom) {
  // Checks `w` before its children, so the first matching window in depth-first order is returned.
  if (windowPid(d, w, pidAtom) == pid) return w;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  // A window that went away fails the query, and that branch yields 0.
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) found = findByPid(d, children[i], pid, pidAtom);
  if (children) XFree(children);
  return found;
}

// Sends an EWMH client message to the root window with the redirect and notify masks, which is how
// a window manager receives such requests; `a0` and `a1` fill the first two data words.
void sendWmMessage(Display* d, Window w, const char* type, long a0, long a1 = 0) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a0;
  e.xclient.data.l[1] = a1;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
}

// The test's environment changed as `setup` says, as "NAME=value" entries.
std::vector<std::string> environmentFor(const ChildSetup& setup) {
  // Drops every inherited entry whose name appears among the changes, then appends the changes
  // that have a value, so a change without a value only removes the variable: ("DISPLAY", nullopt)
  // drops DISPLAY=:1 and adds nothing.
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& change : setup.environment) replaced = replaced || change.first == name;
    if (!replaced) entries.push_back(entry);
  }
  for (const auto& [name, value] : setup.environment) {
    if (value) entries.push_back(name + '=' + *value);
  }
  return entries;
}

// Null-terminated pointers to the strings, as exec takes them.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  // The pointers point into `strings`, which must stay alive and unchanged while exec or anything
  // else uses them.
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Child::Child(const std::string& path, const std::vector<std::string>& args,
             const ChildSetup& setup) {
  // mkstemp fills in the XXXXXX in place, so `name` holds the real path afterwards; `fd` becomes
  // the child's stdout and stderr.
  char name[] = "/tmp/morvane-e2e-XXXXXX";
  const int fd = mkstemp(name);
  outputPath_ = name;
  // Everything exec needs is made before the fork: the child only makes system calls.
  std::vector<std::string> argStrings{path};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = environmentFor(setup);
  const std::vector<char*> argv = pointersTo(argStrings);
  const std::vector<char*> envp = pointersTo(envStrings);
  // On a failed fork pid_ is -1, and running then reports false.
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    // Puts the child in its own process group, so signals sent to the test's group do not reach
    // it.
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);  // as from a shell, whatever the test process does with it
    // Turns core dumps off, so a crashing program leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (setup.addressSpace) {
      const rlimit limit{*setup.addressSpace, *setup.addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (setup.files) {
      const rlimit limit{*setup.files, *setup.files};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Keeps keptFd open across exec by clearing its close-on-exec flag, then closes everything
    // above stderr on either side of it: with keptFd 7, fds 3 to 6 and 8 upward are closed.
    if (setup.keptFd > STDERR_FILENO) {
      fcntl(setup.keptFd, F_SETFD, 0);
      close_range(STDERR_FILENO + 1, setup.keptFd - 1, 0);
      close_range(setup.keptFd + 1, ~0U, 0);
    } else {
      close_range(STDERR_FILENO + 1, ~0U, 0);
    }
    // On failure the message goes to the output file and the child exits with 127, the status a
    // shell gives for a command it cannot run.
    execvpe(argv[0], argv.data(), envp.data());
    std::perror("exec");
    _exit(127);
  }
  // The parent needs no descriptor for the file, because output() reopens it by path.
  close(fd);
}

Child::~Child() {
  // A child that still runs is killed and waited for, so no process outlives the object; its
  // output file is removed afterwards.
  if (running()) stop(SIGKILL);
  std::remove(outputPath_.c_str());
}

bool Child::running() {
  // status_ stays -1 until the process is reaped, and after that the status is kept, because
  // waitpid cannot report a reaped process a second time.
  if (status_ != -1 || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return status_ == -1;
}

int Child::wait(std::chrono::milliseconds timeout) {
  // Returns -1 when the child still runs when the timeout ends, otherwise its waitpid status.
  eventually([this] { return !running(); }, timeout);
  return status_;
}

int Child::stop(int signal, std::chrono::milliseconds timeout) {
  // Signals only a child that has not been reaped yet, so a pid that was reaped earlier is never
  // signalled.
  if (running()) kill(pid_, signal);
  return wait(timeout);
}

XServer::XServer(int depth) {
  int ends[2];
  // If the pipe cannot be made, name_ stays empty.
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  ChildSetup setup;
  setup.keptFd = ends[1];
  process_ = std::make_unique<Child>(
      "Xvfb",
      std::vector<std::string>{"-displayfd", std::to_string(ends[1]), "-screen", "0",
                               "1024x768x" + std::to_string(depth), "-nolisten", "tcp"},
      setup);
  // The parent closes its copy of the write end, so a read sees end of file when Xvfb exits
  // instead of waiting for it.
  close(ends[1]);
  // The server writes its display number once it takes connections.
  std::string number;
  pollfd ready{ends[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 20000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(ends[0]);
  if (c == '\n' && !number.empty()) name_ = ':' + number;
}

void XServer::stop() {
  if (process_) process_->stop(SIGTERM, 10s);
}

std::string Child::output() const {
  std::ifstream in(outputPath_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes a binary PPM; grab keeps red in the low byte, so that byte is written first.
bool Image::savePng(const std::string& path) const {
  const std::string ppm = path + ".ppm";
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (std::uint32_t c : pixels) {
      const char rgb[3] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                           static_cast<char>((c >> 16) & 0xFF)};
      out.write(rgb, 3);
    }
  }
  // The conversion is left to ImageMagick's convert, and the result is false when the command
  // fails; the PPM is removed either way.
  const std::string command = "convert '" + ppm + "' '" + path + "' 2>/dev/null";
  const bool ok = std::system(command.c_str()) == 0;
  std::remove(ppm.c_str());
  return ok;
}

XProxy::XProxy(const std::string& server) {
  // Expects a server name of the form ":N" and turns it into that server's socket file path.
  serverPath_ = "/tmp/.X11-unix/X" + server.substr(1);
  if (pipe2(commands_, O_CLOEXEC) != 0 || pipe2(done_, O_CLOEXEC) != 0) return;
  // A display number no server uses: its lock file is ours once made (O_EXCL), which keeps
  // X servers that start meanwhile off it, as they keep off each other.
  for (int n = 400; n < 500 && name_.empty(); ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0) continue;
    char pid[16];
    std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
    const bool written = write(fd, pid, 11) == 11;
    close(fd);
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On any failure the lock file is removed and the next number is tried; a socket file already
    // at the path makes bind fail.
    if (!written || listener_ < 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0) {
      if (listener_ >= 0) close(listener_);
      listener_ = -1;
      std::remove(lock.c_str());
      continue;
    }
    lockPath_ = lock;
    socketPath_ = path;
    name_ = ":" + std::to_string(n);
  }
  // The serving thread starts only once a display number is claimed; without it, command() returns
  // at once.
  if (!name_.empty()) thread_ = std::thread([this] { serve(); });
}

XProxy::~XProxy() {
  if (thread_.joinable()) {
    // 'q' makes serve close every link, answer and return, so join does not wait forever.
    command('q');
    thread_.join();
  }
  // The pipes are closed only after the join, because the thread polls and writes on them.
  for (int fd : {listener_, commands_[0], commands_[1], done_[0], done_[1]}) {
    if (fd >= 0) close(fd);
  }
  if (!socketPath_.empty()) std::remove(socketPath_.c_str());
  if (!lockPath_.empty()) std::remove(lockPath_.c_str());
}

void XProxy::stopReading() { command('r'); }

void XProxy::closeConnections() { command('c'); }

// Blocks until the thread answers, so when stopReading or closeConnections returns, the thread has
// already done what was asked; an interrupted read is retried.
void XProxy::command(char c) {
  if (!thread_.joinable() || write(commands_[1], &c, 1) != 1) return;
  char answer = 0;
  while (read(done_[0], &answer, 1) < 0 && errno == EINTR) {
  }
}

namespace {

// Passes on what `from` has to read now to `to`: the bytes passed on, 0 when there was
// nothing to read, -1 when `from` has ended (or `to` is gone).
ssize_t passOn(int from, int to) {
  char buffer[65536];
  // Takes up to 64 KiB per call without blocking; the send loop below retries on EAGAIN until
  // every byte is out.
  const ssize_t n = recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
  // recv returning 0 means the peer closed its end.
  if (n == 0) return -1;
  for (ssize_t sent = 0; sent < n;) {
    const ssize_t m = send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
    if (m < 0 && errno != EINTR && errno != EAGAIN) return -1;
    if (m > 0) sent += m;
  }
  return n;
}

// A connection to the X server whose socket file is `path`, made as X clients make it:
// to the server's abstract socket of the same name first, then to the file. An X server
// that ends unlinks its socket file by name, also when a server started meanwhile on
// the same display number has just made it anew; that one then goes on reachable only
// through its abstract socket. -1 when neither answers.
int connectToServer(const std::string& path) {
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t at = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::snprintf(address.sun_path + at, sizeof address.sun_path - at, "%s", path.c_str());
    // An abstract address's length counts the leading zero byte and the name, with no terminating
    // zero, because the kernel takes every byte in the length as part of the name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size());
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0) return -1;
    if (connect(server, reinterpret_cast<sockaddr*>(&address), length) == 0) return server;
    close(server);
  }
  return -1;
}

}  // namespace

void XProxy::serve() {
  struct Link {
    int program;   // the connection a program made to the proxy
    int server;    // the proxy's connection to the server for it
    bool reading;  // the program's writes are still taken
  };
  std::vector<Link> links;
  const auto closeLink = [](const Link& l) {
    close(l.program);
    close(l.server);
  };
  for (;;) {
    std::vector<pollfd> fds{{commands_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Link& l : links) {
      // A link that no longer reads asks for no events on the program side, so only a hangup or an
      // error is reported for it there.
      fds.push_back({l.program, static_cast<short>(l.reading ? POLLIN : 0), 0});
      fds.push_back({l.server, POLLIN, 0});
    }
    // A failed poll, for example one interrupted by a signal, just starts the loop again.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) {
      char c = 0;
      // A failed read of the command pipe is treated as 'q'.
      if (read(commands_[0], &c, 1) != 1) c = 'q';
      // 'r' first passes on whatever each program has already written, then shuts down the read
      // side, so the proxy takes nothing more from it while the server's replies still reach the
      // program.
      if (c == 'r') {
        for (Link& l : links) {
          while (l.reading && passOn(l.program, l.server) > 0) {
          }
          shutdown(l.program, SHUT_RD);
          l.reading = false;
        }
      }
      if (c == 'c' || c == 'q') {
        for (const Link& l : links) closeLink(l);
        links.clear();
      }
      const char answer = c;
      // The answer is written only after the action is done; after 'q' the thread returns once it
      // has answered.
      if (write(done_[1], &answer, 1) != 1 || c == 'q') return;
      // The other events of this round are skipped; the data is still waiting, so the next poll
      // reports it again.
      continue;
    }
    // The links polled first (fds[2 + 2i] and fds[3 + 2i]), then the one a program makes.
    std::vector<Link> kept;
    for (std::size_t i = 0; i < links.size(); ++i) {
      const Link& l = links[i];
      const short fromProgram = fds[2 + 2 * i].revents;
      const short fromServer = fds[3 + 2 * i].revents;
      // A link stays only if each side that had events was passed on without ending; a hangup on
      // either side makes recv return 0, and both of the link's sockets are closed.
      const bool open = (!fromProgram || passOn(l.program, l.server) >= 0) &&
                        (!fromServer || passOn(l.server, l.program) >= 0);
      if (open) {
        kept.push_back(l);
      } else {
        closeLink(l);
      }
    }
    links = kept;
    if (fds[1].revents & POLLIN) {
      const int program = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // Each program gets its own new connection to the server; if the server cannot be reached,
      // the program's connection is closed at once.
      const int server = program >= 0 ? connectToServer(serverPath_) : -1;
      if (server >= 0) {
        links.push_back({program, server, true});
      } else {
        if (program >= 0) close(program);
        if (server >= 0) close(server);
      }
    }
  }
}

XSession::XSession(const char* name) {
  // The handler applies to the whole process and is set before the display is opened, so errors on
  // any connection are ignored.
  XSetErrorHandler(ignoreXError);
  display_ = XOpenDisplay(name);
}

XSession::~XSession() {
  if (display_) XCloseDisplay(dpy(display_));
}

unsigned long XSession::waitForWindow(pid_t pid, std::chrono::milliseconds timeout,
                                      bool viewable) {
  Display* d = dpy(display_);
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Window found = 0;
  // Searches the window tree by pid until a window turns up or the timeout ends, and returns 0 on
  // timeout; with `viewable`, a window that was found but is not mapped counts as not found.
  eventually(
      [&] {
        const Window w = findByPid(d, DefaultRootWindow(d), static_cast<unsigned long>(pid), pidAtom);
        found = w && (!viewable || this->viewable(w)) ? w : 0;
        return found != 0;
      },
      timeout);
  return found;
}

bool XSession::viewable(unsigned long window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy(display_), window, &a) && a.map_state == IsViewable;
}

Image XSession::grab(unsigned long window) {
  Display* d = dpy(display_);
  // Syncs first, so requests sent earlier, such as a resize or a map, are handled before the size
  // is read.
  XSync(d, False);
  XWindowAttributes a{};
  Image image;
  if (!XGetWindowAttributes(d, window, &a)) return image;
  XImage* x = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  // A window that cannot be read, such as a minimised one, gives an empty image with width 0.
  if (!x) return image;
  image.width = a.width;
  image.height = a.height;
  image.pixels.resize(static_cast<std::size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int px = 0; px < a.width; ++px) {
      const unsigned long p = XGetPixel(x, px, y);  // 0x00RRGGBB on a 24-bit TrueColor screen
      image.pixels[static_cast<std::size_t>(y) * a.width + px] =
          static_cast<std::uint32_t>(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
    }
  }
  XDestroyImage(x);
  return image;
}

std::pair<int, int> XSession::size(unsigned long window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy(display_), window, &a)) return {0, 0};
  return {a.width, a.height};
}

std::optional<std::pair<int, int>> XSession::origin(unsigned long window) {
  Display* d = dpy(display_);
  int x = 0;
  int y = 0;
  Window child = 0;
  // Translates the window's point (0,0) into root coordinates, which gives its top-left corner on
  // the screen.
  if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  return std::pair{x, y};
}

bool XSession::managed(unsigned long window) {
  Display* d = dpy(display_);
  const auto has = [d](Window w, const char* property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 1, False,
                                          AnyPropertyType, &type, &format, &count, &after,
                                          &data) == Success &&
                       type != None;
    if (data) XFree(data);
    return found;
  };
  // When no EWMH window manager announces itself on the root, every window counts as managed;
  // otherwise only windows carrying WM_STATE count, which a window manager sets on the windows it
  // manages.
  return !has(DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK") || has(window, "WM_STATE");
}

std::pair<int, int> XSession::screenSize() {
  Display* d = dpy(display_);
  return {DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

void XSession::iconify(unsigned long window) {
  Display* d = dpy(display_);
  // XIconifyWindow asks the window manager through a WM_CHANGE_STATE message; the flush sends it
  // without waiting for the result.
  XIconifyWindow(d, window, DefaultScreen(d));
  XFlush(d);
}

void XSession::restore(unsigned long window) {
  Display* d = dpy(display_);
  XMapRaised(d, window);
  // The source value 1 tells the window manager that the request comes from an application.
  sendWmMessage(d, window, "_NET_ACTIVE_WINDOW", 1);
  XFlush(d);
}

void XSession::resize(unsigned long window, int w, int h) {
  Display* d = dpy(display_);
  XResizeWindow(d, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XFlush(d);
}

void XSession::close(unsigned long window) {
  Display* d = dpy(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // WM_DELETE_WINDOW is what a window manager's close button sends; the program decides what
  // happens next.
  XSendEvent(d, window, False, NoEventMask, &e);
  XFlush(d);
}

void XSession::pressKey(unsigned long window, unsigned long keysym) {
  Display* d = dpy(display_);
  // Raises and focuses the window first, because XTest key events go to the window that has the
  // focus.
  XRaiseWindow(d, window);
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
  const KeyCode code = XKeysymToKeycode(d, keysym);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
}

void XSession::movePointer(unsigned long window, int x, int y) {
  Display* d = dpy(display_);
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  // XTest motion takes screen coordinates, so the window-relative point is translated to the root
  // first.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
  XSync(d, False);
}

void XSession::pressButton(int button, bool down) {
  Display* d = dpy(display_);
  XTestFakeButtonEvent(d, static_cast<unsigned>(button), down ? True : False, CurrentTime);
  XSync(d, False);
}

void XSession::holdKey(unsigned long window, unsigned long keysym, bool down) {
  Display* d = dpy(display_);
  // Unlike pressKey, this neither raises the window nor syncs before sending the event.
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down ? True : False, CurrentTime);
  XSync(d, False);
}

// Reads cells `font.width` apart from (x, y); a cell matches a character when its pixels in `fg`
// lie exactly where the glyph is set, and the lowest matching printable ASCII code wins. Reading
// stops at the first cell that does not fit in the image or matches nothing, and trailing spaces
// are trimmed: at width 8 and x 10, the cells start at 10, 18, 26.
std::string readText(const Image& image, int x, int y, int maxChars,
                     const plat::fonts::BitmapFont& font, std::uint32_t fg) {
  std::string text;
  for (int i = 0; i < maxChars; ++i) {
    const int cx = x + i * font.width;
    if (cx < 0 || y < 0 || cx + font.width > image.width || y + font.height > image.height) break;
    int match = -1;
    for (int c = 0x20; c < 0x7F && match < 0; ++c) {
      bool same = true;
      for (int r = 0; r < font.height && same; ++r)
        for (int col = 0; col < font.width && same; ++col)
          same = (image.at(cx + col, y + r) == fg) ==
                 font.pixel(static_cast<unsigned char>(c), col, r);
      if (same) match = c;
    }
    if (match < 0) break;
    text += static_cast<char>(match);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::optional<long> panelNumber(std::string_view line) {
  // Parses the text after the first eight characters; stol skips leading blanks and ignores
  // trailing text, so "abcdefgh 42 x" gives 42, while a line of eight characters or fewer, or one
  // with no number there, gives nullopt.
  if (line.size() <= 8) return std::nullopt;
  try {
    return std::stol(std::string(line.substr(8)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool showsStagnation(std::string_view endLine) {
  const std::optional<long> count = panelNumber(endLine);
  // True only for a number below -2: -3 counts, but -2, 0 or a line without a number do not.
  return count && *count < -2;
}

void pause(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

}  // namespace morvane::e2e
