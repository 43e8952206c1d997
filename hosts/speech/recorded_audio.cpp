/*
 * Turns queued samples into a timed recording: queue() appends, and advance() takes a frame's
 * worth from the front and writes it to the WAV. Marks wait, placed in the same count of queued
 * samples, until the sound reaches them, then go to the text file with their time. Between calls,
 * played_ plus the queue's length equals queuedTotal_, while written_ counts silence as well and
 * so gives the time in the file.
 */
#include "hosts/speech/recorded_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

namespace speech {

namespace {

// A file made fresh for writing; a link planted at the path is not followed.
std::FILE* create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  // The descriptor belongs to the stream only once fdopen succeeds; until then it must be closed
  // here.
  if (!f) ::close(fd);
  return f;
}

// Split by shifts, low byte first as WAV wants, so the host's own byte order does not matter.
void put32(std::FILE* f, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void put16(std::FILE* f, uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

// Always 44 bytes, so flush() can write it again over the first one. The RIFF size leaves out the
// first 8: 100 samples make 200 bytes of data and a size of 236.
void header(std::FILE* f, int rate, size_t samples) {
  const uint32_t data = static_cast<uint32_t>(samples * 2);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite("RIFF", 1, 4, f);
  put32(f, 36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, static_cast<uint32_t>(rate));
  put32(f, static_cast<uint32_t>(rate) * 2);
  put16(f, 2);
  put16(f, 16);
  std::fwrite("data", 1, 4, f);
  put32(f, data);
}

}  // namespace

RecordedAudio::RecordedAudio(std::string wavPath, std::string marksPath)
    : wavPath_(std::move(wavPath)), marksPath_(std::move(marksPath)) {}

RecordedAudio::~RecordedAudio() {
  flush();
  if (wav_) std::fclose(wav_);
  if (marks_) std::fclose(marks_);
}

std::string RecordedAudio::open(int sampleRate) {
  if (sampleRate <= 0) return "Sem saída de som";
  rate_ = sampleRate;
  if (!wavPath_.empty() && !wav_) {
    wav_ = create(wavPath_);
    if (!wav_) return "Sem saída de som";
    header(wav_, rate_, 0);
  }
  if (!marksPath_.empty() && !marks_) {
    marks_ = create(marksPath_);
    if (!marks_) return "Sem saída de som";
  }
  return {};
}

void RecordedAudio::queue(std::span<const int16_t> samples) {
  queue_.insert(queue_.end(), samples.begin(), samples.end());
  queuedTotal_ += samples.size();
}

// Cuts the tail, so the total shrinks too: with 500 queued in all and 100 still waiting, keep(30)
// leaves a total of 430.
void RecordedAudio::keep(size_t samples) {
  if (samples < queue_.size()) {
    queuedTotal_ -= queue_.size() - samples;
    queue_.resize(samples);
  }
  // Marks of what will not be heard go with it.
  while (!pendingMarks_.empty() && pendingMarks_.back().at >= queuedTotal_) pendingMarks_.pop_back();
}

void RecordedAudio::mark(size_t ahead, const std::string& line) {
  pendingMarks_.push_back(Mark{queuedTotal_ + ahead, line});
}

void RecordedAudio::write(const int16_t* samples, size_t n) {
  if (wav_) {
    for (size_t i = 0; i < n; ++i) put16(wav_, static_cast<uint16_t>(samples ? samples[i] : 0));
  }
  written_ += n;
}

void RecordedAudio::advance(double seconds) {
  if (rate_ <= 0 || paused_ || !(seconds > 0)) return;
  const double exact = seconds * rate_ + carry_;
  const size_t n = static_cast<size_t>(exact);
  // The fraction goes to the next frame, so the pace does not drift: 0.25 s at 22050 is 5512.5
  // samples, 5512 now and 5513 next time.
  carry_ = exact - static_cast<double>(n);
  if (!active_ && queue_.empty()) {
    carry_ = 0;
    return;
  }
  size_t left = n;
  std::vector<int16_t> block;
  while (left > 0) {
    if (queue_.empty()) {
      if (!active_) break;
      write(nullptr, left);  // a gap while reading: silence
      break;
    }
    // Marks reached by what is heard now, in the file's seconds.
    while (!pendingMarks_.empty() && pendingMarks_.front().at <= played_) {
      if (marks_)
        std::fprintf(marks_, "%.3f %s\n", static_cast<double>(written_) / rate_, pendingMarks_.front().line.c_str());
      pendingMarks_.pop_front();
    }
    size_t take = std::min(left, queue_.size());
    // The block ends at the next mark so that its time is exact: with 367 left and a mark 300 on,
    // 300 are written, then the mark, then 67.
    if (!pendingMarks_.empty() && pendingMarks_.front().at > played_)
      take = std::min<size_t>(take, static_cast<size_t>(pendingMarks_.front().at - played_));
    block.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
    write(block.data(), take);
    played_ += take;
    left -= take;
  }
  // A mark right where the frame ended is written only if its sample is already queued; otherwise
  // silence may still come before it.
  while (!pendingMarks_.empty() && pendingMarks_.front().at <= played_ && !queue_.empty()) {
    if (marks_)
      std::fprintf(marks_, "%.3f %s\n", static_cast<double>(written_) / rate_, pendingMarks_.front().line.c_str());
    pendingMarks_.pop_front();
  }
  if (marks_) std::fflush(marks_);
}

void RecordedAudio::flush() {
  if (!wav_) return;
  std::fflush(wav_);
  header(wav_, rate_, written_);
  // Back to the end, or the next samples would overwrite the start of the sound.
  std::fseek(wav_, 0, SEEK_END);
  std::fflush(wav_);
}

}  // namespace speech
