// Shared by the store's tests: a private directory for the files, kept either as files there
// or on the test database server (its address in the file VORN_TEST_POSTGRES names, written
// by tools/test-postgres.sh), in a schema of the test's own; a dialog host that records every
// message and answers from a queue, and a source-file record maker.
#pragma once

#include "ui/ui.h"
#include "store/keyed_file.h"
#include "store/location.h"
#include "store/project_layouts.h"
#include "support/temporary_folder.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vorn::store::testing {

class RecordingUi : public ui::Ui {
public:
    std::vector<ui::Message> messages;
    std::deque<ui::Answer> answers;  // then each box's default

    ui::Answer message(const ui::Message& message) override {
        messages.push_back(message);
        if (!answers.empty()) {
            const ui::Answer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return message.defaultAnswer.value_or(ui::Answer::Ok);
    }
    std::optional<std::string> chooseFile(const ui::FileRequest&) override { return {}; }
    void run(ui::Dialog&) override {}
    std::unique_ptr<ui::Progress> progress(ui::ProgressRequest) override { return {}; }
};

enum class Backend { Files, Server };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Files ? "Files" : "Server";
}

// A connection of the test's own to the server, for what the store does not do.
class ServerConnection {
public:
    explicit ServerConnection(const std::string& address) : connection_(PQconnectdb(address.c_str())) {}
    ~ServerConnection() { PQfinish(connection_); }
    bool ok() const { return PQstatus(connection_) == CONNECTION_OK; }
    // Runs statements; the first value of the last result, or "" (a failure fails the test).
    std::string run(const std::string& text) {
        PGresult* result = PQexec(connection_, text.c_str());
        const auto status = PQresultStatus(result);
        EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            << text << ": " << PQerrorMessage(connection_);
        std::string value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        PQclear(result);
        return value;
    }

private:
    PGconn* connection_;
};

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    // The store's settings are in place before the fixtures' files are made.
    StoreTest() {
        if (GetParam() != Backend::Server || address_.empty()) return;
        static std::atomic<int> serial{0};
        schema_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
        std::ofstream(dir_ / "STORE.INI") << "[Store]\r\nStore=" << address_ << "&schema=" << schema_ << "\r\n";
    }

    void SetUp() override {
        auto host = std::make_unique<RecordingUi>();
        ui_ = host.get();
        ui::setUi(std::move(host));
        if (GetParam() == Backend::Server) {
            if (address_.empty()) GTEST_SKIP() << "no test database server (VORN_TEST_POSTGRES)";
            server_ = std::make_unique<ServerConnection>(address_);
            ASSERT_TRUE(server_->ok()) << "test database server at " << address_;
        }
    }
    void TearDown() override {
        if (server_) server_->run("DROP SCHEMA IF EXISTS \"" + schema_ + "\" CASCADE");
    }

    bool onServer() const { return server_ != nullptr; }
    // The test's own connection to the server (Server only).
    ServerConnection& server() { return *server_; }
    // The server's name of a file's table.
    std::string tableOf(std::string_view name) const { return "\"" + schema_ + "\".\"" + std::string(name) + "\""; }
    const std::string& schemaName() const { return schema_; }

    std::filesystem::path file(std::string_view name) const { return dir_ / name; }
    RecordingUi& ui() { return *ui_; }

    // Creates and opens a keyed file in the test's directory.
    static void createAndOpen(KeyedFile& file) {
        ASSERT_EQ(file.create(), Error::None);
        ASSERT_EQ(file.open(), Error::None);
    }

    // Adds a source file on diskette `disk` and target path `destination`.
    static Error addSource(KeyedFile& sources, std::string_view path, std::string_view name, int disk = 1,
                           int destination = 1) {
        sources.clear();
        sources.record().setText(msf::FPATH, path);
        sources.record().setText(msf::FNAME, name);
        sources.record().setNumber(msf::FDISK, disk);
        sources.record().setNumber(msf::FDSET, destination);
        sources.record().setText(msf::FTYTPE, "Component");
        return sources.add();
    }

private:
    test_support::TemporaryFolder dir_{"vorn-store"};
    std::string address_ = test_support::testServerAddress();
    RecordingUi* ui_ = nullptr;
    std::string schema_;
    std::unique_ptr<ServerConnection> server_;
};

// Every test of a suite on both engines; a suite of one engine's own instantiates itself.
#define VORN_ON_BOTH_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Backend::Files, Backend::Server), backendName)
#define VORN_ON_FILES_ONLY(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Backend::Files), backendName)

}  // namespace vorn::store::testing
