/*
 * Helpers that change process-wide state for the length of a scope, and an encoder for small test
 * sounds. The two guards save the old standard error or environment value on construction and put
 * it back on destruction, so guards over the same thing must end in reverse order. The encoder
 * runs a generated sine through libvorbis and libogg into a file.
 */
#include "TestSupport.h"

#include <vorbis/vorbisenc.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <fstream>
#include <random>
#include <stdexcept>

namespace platform_test {

namespace fs = std::filesystem;

CapturedStderr::CapturedStderr() {
    // Text buffered before the capture must go to the old target, not into the file.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int file = ::open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Redirecting the descriptor itself also catches C libraries that write past std::cerr;
    // descriptor 2 then keeps the file open after the close.
    dup2(file, STDERR_FILENO);
    close(file);
}

CapturedStderr::~CapturedStderr() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

std::string CapturedStderr::text() const {
    std::fflush(stderr);
    std::cerr.flush();
    return readFile(dir_ / "stderr.txt");
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied because setenv may invalidate the pointer from getenv; an empty optional means the
    // variable was not set, which differs from an empty value.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
}

void writeTone(const fs::path& file, int rate, int channels, double seconds, double frequency, double amplitude) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    auto writePage = [&](const ogg_page& page) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the three headers out now, so that audio begins on a fresh page as Vorbis
    // requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    const long total = std::lround(seconds * rate);
    long done = 0;
    bool finished = false;
    while (!finished) {
        // At 44100 samples this gives 43 blocks of 1024 and a last one of 68.
        long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                // The phase comes from the absolute sample index, so the sine runs on unbroken
                // across blocks.
                float v = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(done + i) / rate));
                for (int c = 0; c < channels; ++c) buffer[c][i] = v;
            }
            done += n;
        }
        // A count of zero tells the encoder that the input has ended.
        vorbis_analysis_wrote(&dsp, n > 0 ? static_cast<int>(n) : 0);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // Ends the loop even if no page carried the end-of-stream mark.
        if (n <= 0 && !finished) {
            while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
            finished = true;
        }
    }
    // The encoder state points to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

}  // namespace platform_test
