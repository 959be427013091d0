#pragma once

#include "Config.h"
#include "RecordStore.h"
#include "Responder.h"
#include "Router.h"

namespace server {

// Turns a request into the answer of its page: the path checked and routed, the query handed
// to the page, the configured fault applied, and error pages the game never takes for an ad.
class SiteResponder : public Responder {
public:
    SiteResponder(const Config& config, const Router& router, RecordStore& records)
        : config_(config), router_(router), records_(records) {}
    void respond(const RequestHead& request, Reply& reply) override;
    void refuse(int status, Answer& answer) override;
    void afterRecords(std::uint64_t batch, std::function<void(bool durable)> done) override {
        records_.whenWritten(batch, std::move(done));
    }

private:
    void route(const RequestHead& request, Reply& reply);

    const Config& config_;
    const Router& router_;
    RecordStore& records_;
};

}  // namespace server
