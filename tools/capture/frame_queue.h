// A bounded queue between the capture's threads: push waits while it is full, pop while it is empty,
// so the memory in flight stays the same however long the capture runs.
#pragma once
#include <stddef.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

template <typename T>
class frame_queue {
 public:
  explicit frame_queue(size_t capacity) : capacity_(capacity) {}

  // False when the queue was closed (the item is not taken).
  bool push(T item) {
    std::unique_lock<std::mutex> lock(m_);
    room_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
    if (closed_) return false;
    items_.push_back(std::move(item));
    ready_.notify_one();
    return true;
  }
  // False when the queue is closed and empty.
  bool pop(T& item) {
    std::unique_lock<std::mutex> lock(m_);
    ready_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (items_.empty()) return false;
    item = std::move(items_.front());
    items_.pop_front();
    room_.notify_one();
    return true;
  }
  // No more pushes; pops take what is left.
  void close() {
    std::lock_guard<std::mutex> lock(m_);
    closed_ = true;
    ready_.notify_all();
    room_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable ready_, room_;
  std::deque<T> items_;
  size_t capacity_;
  bool closed_ = false;
};
