// winprobe: looks at and drives the windows of the programs under test, from inside the same
// Wine prefix, through window messages. Every answer is one JSON object per line, in UTF-8.
//
//   winprobe list [--pid N] [--title TEXT] [--class NAME] [--visible]
//                                                          top-level windows and descendants
//   winprobe wait [--pid N] [--title TEXT] [--class NAME] [--visible] [--timeout MS]
//   winprobe tray                                          notification area windows and icons
//   winprobe click HWND | close HWND                       BM_CLICK | WM_CLOSE, posted
//   winprobe lclick HWND X Y | rclick HWND X Y             mouse press and release, posted
//   winprobe post HWND MSG WPARAM LPARAM | send HWND MSG WPARAM LPARAM
//   winprobe settext HWND TEXT
//   winprobe ps | kill PID [CODE]
//   winprobe run [--cwd DIR] EXE [ARGS...]                 {"pid":N}, then {"exit":N} at its end
//
// Numbers are decimal or 0x-prefixed hexadecimal. Exit status: 0 done, 1 not found, failed or
// timed out, 2 bad usage.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// A window that does not answer within this time is reported from what Wine keeps of it.
constexpr UINT kAnswerMs = 500;

std::string utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Console code pages would garble the text: the bytes go out as they are.
void emit(const std::string& line) {
  std::string s = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), DWORD(s.size()), &written, nullptr);
}

void complain(const std::string& text) {
  std::string s = "winprobe: " + text + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), s.data(), DWORD(s.size()), &written, nullptr);
}

class Json {
 public:
  Json& num(const char* key, long long v) { return raw(key, std::to_string(v)); }
  Json& flag(const char* key, bool v) { return raw(key, v ? "true" : "false"); }
  Json& text(const char* key, const std::wstring& v) { return raw(key, quote(utf8(v))); }
  Json& raw(const char* key, const std::string& v) {
    body_ += (body_.empty() ? "{\"" : ",\"") + std::string(key) + "\":" + v;
    return *this;
  }
  std::string str() const { return body_.empty() ? "{}" : body_ + "}"; }

 private:
  static std::string quote(const std::string& s) {
    std::string q = "\"";
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') {
        q += '\\';
        q += char(c);
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        q += buf;
      } else {
        q += char(c);
      }
    }
    return q + "\"";
  }
  std::string body_;
};

std::optional<long long> number(const std::wstring& s) {
  if (s.empty()) return std::nullopt;
  wchar_t* end = nullptr;
  long long v = std::wcstoll(s.c_str(), &end, 0);
  if (*end != L'\0') return std::nullopt;
  return v;
}

HWND as_hwnd(long long v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }
long long hwnd_number(HWND h) { return static_cast<long long>(reinterpret_cast<uintptr_t>(h)); }

// WM_GETTEXT reaches the window procedure, so edits and owner-kept captions answer too.
std::wstring window_text(HWND h) {
  DWORD_PTR len = 0;
  if (SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &len)) {
    std::wstring buf(len + 1, L'\0');
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutW(h, WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(buf.data()),
                            SMTO_ABORTIFHUNG, kAnswerMs, &copied)) {
      buf.resize(std::min<size_t>(copied, len));
      return buf;
    }
  }
  wchar_t buf[1024];
  int n = GetWindowTextW(h, buf, 1024);
  return std::wstring(buf, n > 0 ? n : 0);
}

std::wstring class_name(HWND h) {
  wchar_t buf[256];
  int n = GetClassNameW(h, buf, 256);
  return std::wstring(buf, n > 0 ? n : 0);
}

std::string array(std::initializer_list<long> values) {
  std::string s;
  for (long v : values) {
    s += s.empty() ? '[' : ',';
    s += std::to_string(v);
  }
  return s + ']';
}

// Empty when the window vanished while it was being looked at.
std::optional<std::string> describe(HWND h) {
  std::wstring cls = class_name(h);
  RECT r{}, c{};
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(h, &pid);
  if (cls.empty() || !tid || !GetWindowRect(h, &r) || !GetClientRect(h, &c)) return std::nullopt;
  std::wstring text = window_text(h);
  HWND parent = GetAncestor(h, GA_PARENT);
  if (parent == GetDesktopWindow()) parent = nullptr;
  LONG style = GetWindowLongW(h, GWL_STYLE);
  Json j;
  j.num("hwnd", hwnd_number(h))
      .num("parent", hwnd_number(parent))
      .num("owner", hwnd_number(GetWindow(h, GW_OWNER)))
      .text("class", cls)
      .text("text", text)
      .num("id", (style & WS_CHILD) ? GetDlgCtrlID(h) : 0)
      .raw("rect", array({r.left, r.top, r.right, r.bottom}))
      .raw("client", array({c.right - c.left, c.bottom - c.top}))
      .flag("visible", IsWindowVisible(h))
      .flag("enabled", IsWindowEnabled(h))
      .num("style", static_cast<DWORD>(style))
      .num("exstyle", static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE)))
      .num("pid", pid)
      .num("tid", tid);
  return j.str();
}

struct Filter {
  std::optional<DWORD> pid;
  std::optional<std::wstring> title;
  std::optional<std::wstring> cls;
  bool visible = false;

  bool matches(HWND h) const {
    if (visible && !IsWindowVisible(h)) return false;
    if (pid) {
      DWORD p = 0;
      if (!GetWindowThreadProcessId(h, &p) || p != *pid) return false;
    }
    if (cls && class_name(h) != *cls) return false;
    if (title && window_text(h) != *title) return false;
    return true;
  }
};

BOOL CALLBACK collect(HWND h, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(h);
  return TRUE;
}

std::vector<HWND> top_level_windows(const Filter& f) {
  std::vector<HWND> all, hit;
  EnumWindows(collect, reinterpret_cast<LPARAM>(&all));
  for (HWND h : all)
    if (IsWindow(h) && f.matches(h)) hit.push_back(h);
  return hit;
}

// Prints each window and all its descendants.
void print_tree(const std::vector<HWND>& tops) {
  for (HWND top : tops) {
    std::vector<HWND> windows{top};
    EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&windows));
    for (HWND h : windows) {
      if (auto line = describe(h)) emit(*line);
    }
  }
}

struct Args {
  std::vector<std::wstring> items;
  size_t at = 0;

  bool more() const { return at < items.size(); }
  const std::wstring& next() { return items[at++]; }
};

// Reads --pid, --title, --class, --visible and --timeout; false on anything else.
bool read_options(Args& a, Filter& f, DWORD* timeout_ms) {
  while (a.more()) {
    std::wstring opt = a.next();
    if (opt == L"--visible") {
      f.visible = true;
      continue;
    }
    if (!a.more()) return false;
    const std::wstring& value = a.next();
    if (opt == L"--title") {
      f.title = value;
    } else if (opt == L"--class") {
      f.cls = value;
    } else if (opt == L"--pid" && number(value)) {
      f.pid = DWORD(*number(value));
    } else if (opt == L"--timeout" && timeout_ms && number(value)) {
      *timeout_ms = DWORD(*number(value));
    } else {
      return false;
    }
  }
  return true;
}

int wait_for_window(const Filter& f, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    for (HWND h : top_level_windows(f)) {
      if (auto line = describe(h)) {
        emit(*line);
        return 0;
      }
    }
    if (GetTickCount() - start >= timeout_ms) return 1;
    Sleep(50);
  }
}

// The message numbers and arguments of post, send, click and friends.
struct Message {
  HWND hwnd;
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
};

std::optional<std::vector<long long>> numbers(Args& a, size_t count) {
  std::vector<long long> v;
  while (a.more() && v.size() < count) {
    auto n = number(a.next());
    if (!n) return std::nullopt;
    v.push_back(*n);
  }
  if (v.size() != count || a.more()) return std::nullopt;
  return v;
}

int post_all(const std::vector<Message>& messages) {
  for (const Message& m : messages) {
    if (!PostMessageW(m.hwnd, m.msg, m.wparam, m.lparam)) {
      complain("cannot post to window " + std::to_string(hwnd_number(m.hwnd)));
      return 1;
    }
  }
  return 0;
}

// Press and release at client coordinates, for controls their parent paints and serves.
std::vector<Message> mouse_click(HWND h, int x, int y, UINT down, UINT up, WPARAM button) {
  LPARAM at = MAKELPARAM(x, y);
  return {{h, WM_MOUSEMOVE, 0, at}, {h, down, button, at}, {h, up, 0, at}};
}

int send_message(const Message& m) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(m.hwnd, m.msg, m.wparam, m.lparam, SMTO_ABORTIFHUNG, 5000, &result)) {
    complain("window " + std::to_string(hwnd_number(m.hwnd)) + " did not answer");
    return 1;
  }
  emit(Json().num("result", static_cast<long long>(static_cast<LRESULT>(result))).str());
  return 0;
}

int list_processes() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 1;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e)) {
    emit(Json()
             .num("pid", e.th32ProcessID)
             .num("ppid", e.th32ParentProcessID)
             .text("exe", e.szExeFile)
             .num("threads", e.cntThreads)
             .str());
  }
  CloseHandle(snap);
  return 0;
}

int kill_process(DWORD pid, UINT code) {
  HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!p) {
    complain("no process " + std::to_string(pid));
    return 1;
  }
  BOOL ok = TerminateProcess(p, code);
  if (ok) WaitForSingleObject(p, 5000);
  CloseHandle(p);
  return ok ? 0 : 1;
}

// Quoted the way CommandLineToArgvW and the C runtime split it again.
std::wstring quote_arg(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
    } else if (c == L'"') {
      q.append(slashes * 2 + 1, L'\\');
      slashes = 0;
    } else {
      slashes = 0;
    }
    q += c;
  }
  q.append(slashes, L'\\');
  return q + L"\"";
}

// The started program keeps this one's standard handles, so whatever it prints is seen.
int run_program(std::wstring cwd, const std::vector<std::wstring>& argv) {
  std::wstring line;
  for (const std::wstring& arg : argv) line += (line.empty() ? L"" : L" ") + quote_arg(arg);
  if (cwd.empty()) {
    size_t slash = argv[0].find_last_of(L"\\/");
    if (slash != std::wstring::npos) cwd = argv[0].substr(0, slash);
  }

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
    complain("cannot start " + utf8(line) + ": error " + std::to_string(GetLastError()));
    return 1;
  }
  CloseHandle(pi.hThread);
  emit(Json().num("pid", pi.dwProcessId).str());
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  emit(Json().num("exit", code).str());
  return int(code);
}

int usage() {
  complain(
      "usage: winprobe list|wait|tray|click|close|lclick|rclick|post|send|settext|ps|kill|run "
      "(see winprobe.cpp)");
  return 2;
}

int dispatch(Args& a) {
  if (!a.more()) return usage();
  const std::wstring cmd = a.next();

  if (cmd == L"tray") {
    if (a.more()) return usage();
    // Without a desktop panel to dock into (Xvfb), Wine shows the icons, as child windows, in
    // a window of its own, and Shell_TrayWnd stays hidden.
    std::vector<HWND> tray;
    for (const wchar_t* cls : {L"Shell_TrayWnd", L"__winex11_standalone_tray"}) {
      Filter f;
      f.cls = cls;
      for (HWND h : top_level_windows(f)) tray.push_back(h);
    }
    print_tree(tray);
    return 0;
  }
  if (cmd == L"list" || cmd == L"wait") {
    Filter f;
    DWORD timeout_ms = 10000;
    if (!read_options(a, f, cmd == L"wait" ? &timeout_ms : nullptr)) return usage();
    if (cmd == L"wait") return wait_for_window(f, timeout_ms);
    print_tree(top_level_windows(f));
    return 0;
  }
  if (cmd == L"ps") return a.more() ? usage() : list_processes();
  if (cmd == L"run") {
    std::wstring cwd;
    if (a.more() && a.items[a.at] == L"--cwd") {
      a.next();
      if (!a.more()) return usage();
      cwd = a.next();
    }
    if (!a.more()) return usage();
    return run_program(cwd, std::vector<std::wstring>(a.items.begin() + a.at, a.items.end()));
  }
  if (cmd == L"kill") {
    size_t given = a.items.size() - a.at;
    auto v = given == 1 || given == 2 ? numbers(a, given) : std::nullopt;
    if (!v) return usage();
    return kill_process(DWORD((*v)[0]), v->size() > 1 ? UINT((*v)[1]) : 1);
  }
  if (cmd == L"settext") {
    if (a.items.size() - a.at != 2) return usage();
    auto h = number(a.next());
    if (!h) return usage();
    const std::wstring& text = a.next();
    return send_message({as_hwnd(*h), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())});
  }
  if (cmd == L"click" || cmd == L"close") {
    auto v = numbers(a, 1);
    if (!v) return usage();
    return post_all({{as_hwnd((*v)[0]), cmd == L"click" ? UINT(BM_CLICK) : UINT(WM_CLOSE), 0, 0}});
  }
  if (cmd == L"lclick" || cmd == L"rclick") {
    auto v = numbers(a, 3);
    if (!v) return usage();
    HWND h = as_hwnd((*v)[0]);
    int x = int((*v)[1]), y = int((*v)[2]);
    return post_all(cmd == L"lclick"
                        ? mouse_click(h, x, y, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON)
                        : mouse_click(h, x, y, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON));
  }
  if (cmd == L"post" || cmd == L"send") {
    auto v = numbers(a, 4);
    if (!v) return usage();
    Message m{as_hwnd((*v)[0]), UINT((*v)[1]), WPARAM((*v)[2]), LPARAM((*v)[3])};
    return cmd == L"post" ? post_all({m}) : send_message(m);
  }
  return usage();
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 2;
  Args a;
  for (int i = 1; i < argc; ++i) a.items.emplace_back(argv[i]);
  LocalFree(argv);
  return dispatch(a);
}
