#pragma once

// Each input played on a fresh copy of a game built once: for the targets that play the game.
//
// Building the game scene costs far more than the few frames an input plays, and a run takes
// twelve seconds of loading and countdown before the path moves. So a keeper process builds
// the game once, in the state its inputs start from (at the menu, or in a run going at speed),
// and for every input forks a copy that plays it and ends. Every input therefore starts from
// the same game, whatever ran before it: a crash reproduces from its input alone.
//
// The copy's coverage is handed back to the fuzzer's own process through shared memory (the
// compiler's edge counters, zeroed in the copy when it starts), so the fuzzer learns from the
// game's code as if it had run there. A copy that crashes (its sanitizer report goes to the
// shared standard error) makes the fuzzer's process abort, so libFuzzer keeps the input; a
// copy that hangs is caught by libFuzzer's own timeout; a copy that grows past a memory limit
// (MEADOW_FUZZ_RSS_LIMIT_MB, default 2048, counting the keeper's pages it shares) is reported
// as a crash too. The keepers and copies end with the fuzzer's process. Leaks in a copy are
// not looked for: it ends without freeing anything.
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace meadow_fuzz {

// FNV-1a, for digests of inputs and of what they did.
inline constexpr std::uint64_t kDigestStart = 0xcbf29ce484222325ull;
inline std::uint64_t Digest(const void* data, std::size_t size, std::uint64_t hash = kDigestStart) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

// The compiler's edge counters of this executable, which libFuzzer reads after each input:
// the section the compiler puts them in, found in the executable's own section table (naming
// the section's bounds in the code would take them from libFuzzer's own registration).
struct Counters {
  std::uint8_t* begin = nullptr;
  std::size_t size = 0;

  static Counters Find() {
    Counters found;
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return found;
    Elf64_Ehdr header{};
    std::string sections, names;
    const auto readAt = [fd](void* to, std::size_t size, off_t at) {
      return pread(fd, to, size, at) == static_cast<ssize_t>(size);
    };
    if (readAt(&header, sizeof header, 0) && header.e_shentsize == sizeof(Elf64_Shdr) &&
        header.e_shstrndx < header.e_shnum) {
      sections.resize(std::size_t{header.e_shnum} * sizeof(Elf64_Shdr));
      Elf64_Shdr nameTable{};
      if (readAt(sections.data(), sections.size(), static_cast<off_t>(header.e_shoff))) {
        std::memcpy(&nameTable, sections.data() + header.e_shstrndx * sizeof(Elf64_Shdr),
                    sizeof nameTable);
        names.resize(nameTable.sh_size);
        if (!readAt(names.data(), names.size(), static_cast<off_t>(nameTable.sh_offset)))
          names.clear();
      }
    }
    close(fd);
    // The executable's load address: the first object dl_iterate_phdr reports.
    std::uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* to) {
          *static_cast<std::uintptr_t*>(to) = info->dlpi_addr;
          return 1;
        },
        &base);
    for (std::size_t i = 0; !names.empty() && i < header.e_shnum; ++i) {
      Elf64_Shdr section{};
      std::memcpy(&section, sections.data() + i * sizeof section, sizeof section);
      if (section.sh_name < names.size() &&
          std::strcmp(names.c_str() + section.sh_name, "__sancov_cntrs") == 0) {
        found.begin = reinterpret_cast<std::uint8_t*>(base + section.sh_addr);
        found.size = section.sh_size;
      }
    }
    return found;
  }
};

// The compiler's compare and indirect-call hooks (libFuzzer's), which note the operands of
// every comparison for the fuzzer's process to mutate with. A copy's notes end with it, unread,
// and the hooks took an eighth (at -O1) to a quarter (at -O0) of a copy's time: in a keeper
// they return at once (their first instruction made a return). Only the edge counters, which need
// no call, are handed back. Where the code cannot be written (a system that refuses writable code)
// they stay.
extern "C" {
void __sanitizer_cov_trace_cmp1(std::uint8_t, std::uint8_t);
void __sanitizer_cov_trace_cmp2(std::uint16_t, std::uint16_t);
void __sanitizer_cov_trace_cmp4(std::uint32_t, std::uint32_t);
void __sanitizer_cov_trace_cmp8(std::uint64_t, std::uint64_t);
void __sanitizer_cov_trace_const_cmp1(std::uint8_t, std::uint8_t);
void __sanitizer_cov_trace_const_cmp2(std::uint16_t, std::uint16_t);
void __sanitizer_cov_trace_const_cmp4(std::uint32_t, std::uint32_t);
void __sanitizer_cov_trace_const_cmp8(std::uint64_t, std::uint64_t);
void __sanitizer_cov_trace_switch(std::uint64_t, std::uint64_t*);
void __sanitizer_cov_trace_div4(std::uint32_t);
void __sanitizer_cov_trace_div8(std::uint64_t);
void __sanitizer_cov_trace_gep(std::uintptr_t);
void __sanitizer_cov_trace_pc_indir(std::uintptr_t);
}

inline void SilenceCompareHooks() {
#if defined(__x86_64__)
  void* const hooks[] = {
      reinterpret_cast<void*>(&__sanitizer_cov_trace_cmp1),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_cmp2),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_cmp4),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_cmp8),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_const_cmp1),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_const_cmp2),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_const_cmp4),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_const_cmp8),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_switch),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_div4),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_div8),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_gep),
      reinterpret_cast<void*>(&__sanitizer_cov_trace_pc_indir),
  };
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  for (void* hook : hooks) {
    auto* at = static_cast<std::uint8_t*>(hook);
    static constexpr std::uint8_t kBranchTarget[] = {0xf3, 0x0f, 0x1e, 0xfa};  // endbr64
    if (std::memcmp(at, kBranchTarget, sizeof kBranchTarget) == 0) at += sizeof kBranchTarget;
    void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(page - 1));
    if (mprotect(start, page, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return;
    const std::uint8_t ret = 0xc3;
    std::memcpy(at, &ret, 1);
    mprotect(start, page, PROT_READ | PROT_EXEC);
  }
#endif
}

// What a copy reports about the input it played.
struct Played {
  bool reachedRun = false;   // at least one frame of the input ran with the path moving
  std::uint64_t digest = 0;  // of the game as the input left it (MEADOW_FUZZ_RESULTS)
};

// One keeper per starting state. Build readies the game in the keeper (once); Play plays an
// input on the copy's game and says what it reached. Make the ForkedGames in
// LLVMFuzzerInitialize, before libFuzzer starts a thread.
struct StartingState {
  const char* name;
  std::function<void()> build;
  std::function<Played(const std::uint8_t* data, std::size_t size)> play;
};

template <std::size_t kStates>
class ForkedGames {
 public:
  // Inputs longer than this are played from their first kMaxInput bytes (the targets read
  // far fewer).
  static constexpr std::size_t kMaxInput = 1u << 20;

  explicit ForkedGames(std::array<StartingState, kStates> states) : states_(std::move(states)) {
    const Counters counters = Counters::Find();
    if (counters.size == 0) Fail("cannot find the edge counters in the executable");
    counters_ = counters.begin;
    countersSize_ = counters.size;
    const std::size_t bytes = sizeof(Shared) + kMaxInput + countersSize_;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) Fail("cannot map the memory shared with the game's copies");
    shared_ = static_cast<Shared*>(memory);
    input_ = reinterpret_cast<std::uint8_t*>(shared_ + 1);
    copyCounters_ = input_ + kMaxInput;
    if (const char* limit = std::getenv("MEADOW_FUZZ_RSS_LIMIT_MB")) rssLimitMb_ = std::atol(limit);
    if (const char* results = std::getenv("MEADOW_FUZZ_RESULTS"))
      results_ = std::fopen(results, "a");
    // Forked now, while this process has one thread: a fork while another thread holds a lock
    // (libFuzzer starts its memory watch later) would leave the keeper waiting on it forever.
    for (std::size_t i = 0; i < kStates; ++i) Start(i);
    // The keepers build their games side by side; the fuzzing starts once all are ready, so
    // that no input's time (libFuzzer's timeout) includes a build.
    for (std::size_t i = 0; i < kStates; ++i) {
      char ready = 0;
      if (!ReadAll(keepers_[i].reply, &ready, 1) || ready != 1)
        Fail("the game's keeper could not build its game");
    }
  }

  ~ForkedGames() {
    // The counts at the end of the fuzzer's run (libFuzzer ends with exit()).
    for (std::size_t i = 0; i < kStates; ++i) {
      if (keepers_[i].inputs == 0) continue;
      std::fprintf(stderr, "fuzz: from the %s: %lld inputs, %lld of them played a running run\n",
                   states_[i].name, keepers_[i].inputs, keepers_[i].reachedRun);
    }
    if (results_ != nullptr) std::fclose(results_);
    // The processor time of this process, the keepers and every copy: the keepers end when
    // their request pipes close, having waited for their copies.
    for (Keeper& keeper : keepers_) {
      if (keeper.pid <= 0) continue;
      close(keeper.request);
      while (waitpid(keeper.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    const auto seconds = [](int who) {
      rusage usage{};
      getrusage(who, &usage);
      return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    std::fprintf(stderr, "fuzz: processor time of the fuzzer and the game's copies: %.1f s\n",
                 seconds(RUSAGE_SELF) + seconds(RUSAGE_CHILDREN));
  }

  // Plays the input on a fresh copy of the game in starting state `state`.
  Played Run(std::size_t state, const std::uint8_t* data, std::size_t size) {
    Keeper& keeper = keepers_[state];
    size = std::min(size, kMaxInput);
    shared_->size = size;
    shared_->played = {};
    if (size > 0) std::memcpy(input_, data, size);
    const char go = 1;
    if (!WriteAll(keeper.request, &go, 1)) Fail("the game's keeper has gone");
    Reply reply{};
    if (!ReadAll(keeper.reply, &reply, sizeof reply)) Fail("the game's keeper has gone");
    if (!WIFEXITED(reply.status) || WEXITSTATUS(reply.status) != 0) {
      std::fprintf(stderr,
                   "fuzz: the game crashed on this input, from the %s (%s %d); its "
                   "report is above\n",
                   states_[state].name, WIFSIGNALED(reply.status) ? "signal" : "status",
                   WIFSIGNALED(reply.status) ? WTERMSIG(reply.status) : WEXITSTATUS(reply.status));
      std::abort();
    }
    if (rssLimitMb_ > 0 && reply.peakKb / 1024 > rssLimitMb_) {
      std::fprintf(stderr, "fuzz: the game's copy grew to %ld MB on this input, past %ld MB\n",
                   reply.peakKb / 1024, rssLimitMb_);
      std::abort();
    }
    // What the copy covered, as if this process had run it (this process's own counts of the
    // input, the few edges of this function, give way).
    std::memcpy(counters_, copyCounters_, countersSize_);
    const Played played = shared_->played;
    ++keeper.inputs;
    if (played.reachedRun) ++keeper.reachedRun;
    if (results_ != nullptr) {
      std::fprintf(results_, "%016llx %s %016llx\n",
                   static_cast<unsigned long long>(Digest(data, size)), states_[state].name,
                   static_cast<unsigned long long>(played.digest));
      std::fflush(results_);
    }
    return played;
  }

 private:
  struct Shared {
    std::size_t size;
    Played played;
  };
  struct Reply {
    int status;
    long peakKb;
  };
  struct Keeper {
    pid_t pid = -1;
    int request = -1;
    int reply = -1;
    long long inputs = 0;
    long long reachedRun = 0;
  };

  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s: %s\n", what, std::strerror(errno));
    std::abort();
  }

  static bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = write(fd, at, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  static bool ReadAll(int fd, void* data, std::size_t size) {
    auto* at = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t n = read(fd, at, size);
      if (n < 0 && errno == EINTR) continue;  // libFuzzer's timeout alarm
      if (n <= 0) return false;
      at += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Zeroes the edge counters before a copy is forked, so that the copy starts with them clear
  // without writing to (and so copying) every page of them: only the stretches the keeper wrote
  // since the last copy (its own few edges, or the game's build) are written. Not instrumented
  // itself, so that it leaves no count behind.
#if defined(__clang__)
  __attribute__((no_sanitize("coverage")))
#endif
  void
  ZeroCounters() {
    constexpr std::size_t kStretch = 4096;
    for (std::size_t at = 0; at < countersSize_; at += kStretch) {
      const std::size_t end = at + kStretch < countersSize_ ? at + kStretch : countersSize_;
      bool written = false;
      for (std::size_t i = at; i < end && !written; ++i) written = counters_[i] != 0;
      if (written) std::memset(counters_ + at, 0, end - at);
    }
  }

  // Forks the keeper of a starting state: it builds the game, then forks a copy per request.
  void Start(std::size_t state) {
    int request[2], reply[2];
    if (pipe2(request, O_CLOEXEC) != 0 || pipe2(reply, O_CLOEXEC) != 0)
      Fail("cannot make the pipes to the game's keeper");
    std::fflush(nullptr);
    const pid_t fuzzer = getpid();
    const pid_t pid = fork();
    if (pid < 0) Fail("cannot fork the game's keeper");
    if (pid == 0) {
      close(request[1]);
      close(reply[0]);
      Keep(state, fuzzer, request[0], reply[1]);
    }
    close(request[0]);
    close(reply[1]);
    keepers_[state] = {pid, request[1], reply[0], 0, 0};
  }

  [[noreturn]] void Keep(std::size_t state, pid_t fuzzer, int request, int reply) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != fuzzer) _exit(0);
    for (Keeper& other : keepers_) {  // the other keepers' pipes are not this one's
      if (other.request >= 0) close(other.request);
      if (other.reply >= 0) close(other.reply);
    }
    SilenceCompareHooks();
    states_[state].build();
    const char ready = 1;
    if (!WriteAll(reply, &ready, 1)) _exit(0);
    const pid_t keeper = getpid();
    char go;
    while (ReadAll(request, &go, 1)) {
      std::fflush(nullptr);
      ZeroCounters();
      const pid_t copy = fork();
      if (copy < 0) _exit(3);
      if (copy == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != keeper) _exit(0);
        shared_->played = states_[state].play(input_, shared_->size);
        if (countersSize_ > 0) std::memcpy(copyCounters_, counters_, countersSize_);
        std::fflush(nullptr);
        _exit(0);
      }
      Reply answer{};
      rusage usage{};
      while (wait4(copy, &answer.status, 0, &usage) < 0 && errno == EINTR) {
      }
      answer.peakKb = usage.ru_maxrss;
      if (!WriteAll(reply, &answer, sizeof answer)) break;
    }
    _exit(0);
  }

  std::array<StartingState, kStates> states_;
  std::array<Keeper, kStates> keepers_{};
  Shared* shared_ = nullptr;
  std::uint8_t* input_ = nullptr;
  std::uint8_t* copyCounters_ = nullptr;
  std::uint8_t* counters_ = nullptr;
  std::size_t countersSize_ = 0;
  long rssLimitMb_ = 2048;  // libFuzzer's own default limit
  std::FILE* results_ = nullptr;
};

}  // namespace meadow_fuzz
