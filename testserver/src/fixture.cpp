/*
 * Runs the server on a background thread for as long as the object lives. The constructor loads
 * the data, binds the port, starts the loop and waits until it runs, throwing if a step fails. The
 * destructor stops the loop before it joins the thread.
 */
#include "fixture.h"

#include <chrono>
#include <stdexcept>

namespace testserver {

ServerOptions Fixture::optionsFor(const std::string& dataPath)
{
    ServerOptions options;
    options.dataPath = dataPath;
    return options;
}

Fixture::Fixture(const std::string& dataPath) : Fixture(optionsFor(dataPath)) {}

Fixture::Fixture(ServerOptions options) : m_server(std::move(options))
{
    std::string error;
    if (!m_server.load(error))
        throw std::runtime_error("test server: " + error);
    // Binding on this thread lets a failure throw from the constructor and makes the port known
    // before the loop starts.
    m_port = m_server.bind("127.0.0.1", 0);
    if (m_port <= 0)
        throw std::runtime_error("test server: cannot bind a loopback port");
    m_thread = std::thread([this] { m_server.run(); });
    // stop() only reaches a loop that has started; wait for it so the destructor cannot miss it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server.isRunning()) {
        if (std::chrono::steady_clock::now() > deadline) {
            m_server.stop();
            // The destructor does not run when a constructor throws, and destroying a thread that
            // is still joinable ends the process.
            m_thread.join();
            throw std::runtime_error("test server: the listening loop did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Fixture::~Fixture()
{
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string Fixture::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

}  // namespace testserver
