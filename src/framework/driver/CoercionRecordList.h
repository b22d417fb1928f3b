#pragma once
// Texts that describe coerced values, oldest first, up to a limit.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace qarn::framework {

class CoercionRecordList {
 public:
  explicit CoercionRecordList(int32_t limit) : limit_(limit) {}

  int32_t Limit() const { return limit_; }
  std::size_t Size() const { return records_.size(); }
  // Drops the record when the list is full.
  void Append(std::string record) {
    if (limit_ > 0 && records_.size() < static_cast<std::size_t>(limit_)) {
      records_.push_back(std::move(record));
    }
  }
  // The oldest record, removed from the list.
  std::optional<std::string> TakeFirst() {
    if (records_.empty()) {
      return std::nullopt;
    }
    std::string first = std::move(records_.front());
    records_.pop_front();
    return first;
  }

 private:
  int32_t limit_;
  std::deque<std::string> records_;
};

}  // namespace qarn::framework
