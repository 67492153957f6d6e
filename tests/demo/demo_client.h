#pragma once

// Shared fixture of the demo service tests: a fresh database in a temporary directory, the real binary
// on a free port, and calls built the way the app builds them.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "core/util/bodies.h"
#include "demo_process.h"

namespace demo_test {

using Json = nlohmann::json;

inline std::string encode(const Json& j) { return core::util::base64(j.dump()); }

// The user token the app keeps: the Base64 of the person's identity.
inline std::string tokenFor(const std::string& idTercero, const std::string& profile = "1") {
    return encode({{"codUsuario", "demo"}, {"nomUsuario", "demo"}, {"idTercero", idTercero}, {"estado", true},
                   {"codPerfil", profile}, {"codPeriodo", ""}, {"mobile", true}, {"inscripciones", false}});
}

inline const Json kFetch = {{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}};

struct Answer {
    int http = 0;
    Json json;
    std::string body;
    [[nodiscard]] int status() const { return json.value("status", 999); }
    [[nodiscard]] std::string form() const { return json.contains("errors") ? json["errors"].value("form", "") : ""; }
    [[nodiscard]] Json rows() const { return json.at("response"); }  // a copy: callers loop over temporaries
};

class DemoServiceTest : public testing::Test {
protected:
    void SetUp() override { start(); }

    void start(bool reset = false) { service_ = std::make_unique<DemoProcess>(dir_.file("demo.db"), reset); }
    void restart(bool reset = false) {
        service_->stop();
        start(reset);
    }

    [[nodiscard]] std::string base() const { return "/demo/services"; }

    Answer send(const std::string& method, const std::string& target, const std::string& body) {
        httplib::Client client("127.0.0.1", service_->port());
        client.set_url_encode(false);  // the app leaves "+", "/" and "=" of the token as they are
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        const std::string type = "application/json;charset=UTF-8";
        httplib::Result result = method == "POST" ? client.Post(target.c_str(), body, type.c_str())
                               : method == "PUT"  ? client.Put(target.c_str(), body, type.c_str())
                               : method == "DELETE" ? client.Delete(target.c_str(), body, type.c_str())
                                                    : client.Get(target.c_str());
        Answer answer;
        if (!result) {
            ADD_FAILURE() << "no reply for " << method << " " << target;
            return answer;
        }
        answer.http = result->status;
        answer.body = result->body;
        answer.json = Json::parse(result->body, nullptr, false);
        return answer;
    }

    // A standard service call: base + path + "?usuario=" + token + further parameters.
    Answer call(const std::string& method, const std::string& path, const std::string& token, const std::string& extra = "",
                const Json& body = kFetch) {
        return send(method, base() + path + "?usuario=" + token + extra, encode(body));
    }

    Answer signIn(const std::string& user, const std::string& password) {
        return send("POST", base() + "/basf00/login/fetch/" + user,
                    encode({{"auth", "1"}, {"notClose", false}, {"userName", user}, {"password", password},
                            {"codIdioma", "es"}, {"release", false}, {"imei", "test-device"}}));
    }

    TempDir dir_;
    std::unique_ptr<DemoProcess> service_;
};

}  // namespace demo_test
