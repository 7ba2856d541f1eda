#pragma once

namespace platform {

/// Owns one file descriptor and closes it when it goes, so that no path of a function (an
/// early return, a failure) leaks or double-closes it. Moves, never copies.
class UniqueFd {
public:
    UniqueFd() = default;
    /// Takes fd (-1 for none).
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    /// The descriptor, -1 when none is held.
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    /// Gives the descriptor up without closing it.
    int Release() noexcept;

    /// Closes the held descriptor and takes fd.
    void Reset(int fd = -1) noexcept;

    /// Closes the descriptor now and answers close's result: 0, or -1 with errno set (a write
    /// whose data must be known to have reached the file checks it). Nothing held gives 0.
    int Close() noexcept;

private:
    int fd_ = -1;
};

}  // namespace platform
