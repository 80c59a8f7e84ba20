// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a thread of this test process is waiting in the kernel (asleep, or blocked on a lock
// or an event), as /proc shows it. A test waits for that state to know that a thread is being
// held, instead of sleeping for a while and hoping it got that far. Linux only.
#pragma once
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

// The calling thread's kernel id, for threadIsWaiting.
inline pid_t currentThreadId() { return pid_t(syscall(SYS_gettid)); }

// True when the thread's state in /proc/self/task/TID/stat is S (an interruptible wait: a
// sleep, a futex, a poll). False for a running thread, one that has ended, or an unknown id.
inline bool threadIsWaiting(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');  // the name in parentheses may hold anything
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}
