#pragma once
// A memory store whose nth commit fails, as a full disk would at that write.
#include <memory>
#include <string>

#include "engine/core/prefs.h"

namespace qel::test {

class FailingStore : public PrefStore {
public:
    explicit FailingStore(int fail_at) : fail_at_(fail_at) {}
    bool has_key(const std::string& k) const override { return inner_->has_key(k); }
    int get_int(const std::string& k) const override { return inner_->get_int(k); }
    float get_float(const std::string& k) const override { return inner_->get_float(k); }
    std::string get_string(const std::string& k) const override { return inner_->get_string(k); }
    bool commit(const PrefBatch& batch) override { return ++commits_ != fail_at_ && inner_->commit(batch); }

private:
    std::unique_ptr<PrefStore> inner_ = make_memory_store();
    int fail_at_;
    int commits_ = 0;
};

}  // namespace qel::test
