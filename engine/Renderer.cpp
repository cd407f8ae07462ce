#include "engine/Renderer.h"

#include <algorithm>

namespace zx {

namespace {
// Vertices of the largest batch a busy frame draws (coins, sparkles and
// rocks of one sheet together), with room to spare: a batch bigger than any
// before must not grow inside a frame.
constexpr size_t kBatchRoom = 6 * 4096;
// How far outside the device (in pixels) a box must lie to be called
// outside the view: far more than the rounding of a transform applied in
// two steps instead of one, far less than anything a player could see.
constexpr float kViewMarginPixels = 2.0f;
}  // namespace

Renderer::Renderer(RenderDevice* device) : device_(device) {
  batch_.reserve(kBatchRoom);
  readDeviceSize();
}

void Renderer::setDesignToPixel(float scale, float offsetX, float offsetY) {
  scale_ = scale;
  offX_ = offsetX;
  offY_ = offsetY;
  readDeviceSize();
}

void Renderer::readDeviceSize() {
  pixelW_ = device_ ? float(device_->pixelWidth()) : 0.0f;
  pixelH_ = device_ ? float(device_->pixelHeight()) : 0.0f;
  viewKnown_ = device_ && scale_ > 0;
  if (!viewKnown_) return;
  // pixel x = x * scale + offX; pixel y = pixelH - (y * scale + offY).
  const float m = kViewMarginPixels;
  const float x0 = (-m - offX_) / scale_, x1 = (pixelW_ + m - offX_) / scale_;
  const float y0 = (-m - offY_) / scale_, y1 = (pixelH_ + m - offY_) / scale_;
  view_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

void Renderer::beginFrame(Color4B clearColor) {
  readDeviceSize();
  batch_.clear();
  batchTexture_ = 0;
  drawCalls_ = 0;
  triangles_ = 0;
  if (device_) device_->clear(clearColor);
}

void Renderer::PixelBox::add(Vec2 p) {
  minX = std::min(minX, p.x);
  maxX = std::max(maxX, p.x);
  minY = std::min(minY, p.y);
  maxY = std::max(maxY, p.y);
}

bool Renderer::outside(const PixelBox& b) const {
  return b.maxX < 0 || b.minX > pixelW_ || b.maxY < 0 || b.minY > pixelH_;
}

bool Renderer::offScreen(const Vec2 corners[4]) const {
  if (!device_) return true;
  PixelBox box;
  for (int i = 0; i < 4; ++i) box.add(toPixel(corners[i]));
  return outside(box);
}

void Renderer::drawTriangles(const Texture* texture, const Vertex* vertices, int n) {
  if (!device_ || !vertices || n <= 0 || n % 3 != 0) return;
  // A texture the device never received (no pixels), or one with no pixel
  // to show, would only split a batch.
  if (texture && (texture->handle() == 0 || texture->isClear())) return;
  const uint32_t handle = texture ? texture->handle() : 0;

  // Wholly off screen (scrolled-away backdrop, parked pool objects): drop it
  // before it can split a batch. A quad's pixels are worked out once.
  constexpr int kKept = 6;
  Vec2 kept[kKept];
  PixelBox box;
  for (int i = 0; i < n; ++i) {
    const Vec2 p = toPixel(vertices[i].pos);
    if (i < kKept) kept[i] = p;
    box.add(p);
  }
  if (outside(box)) return;

  if (!batch_.empty() && handle != batchTexture_) flush();
  for (int i = 0; i < n; ++i) {
    Vertex v = vertices[i];
    v.pos = i < kKept ? kept[i] : toPixel(v.pos);
    // The device refuses texture coordinates outside 0..1.
    v.uv = Vec2(std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f));
    batch_.push_back(v);
  }
  batchTexture_ = handle;
  triangles_ += n / 3;  // two per quad, halved at the end of the frame
}

// Two triangles (0 1 2, 0 2 3), as drawTriangles would take them, with each
// corner's pixel worked out once.
void Renderer::drawQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color4B color) {
  if (!device_) return;
  if (texture && (texture->handle() == 0 || texture->isClear())) return;
  Vec2 px[4];
  PixelBox box;
  for (int i = 0; i < 4; ++i) {
    px[i] = toPixel(corners[i]);
    box.add(px[i]);
  }
  if (outside(box)) return;
  const uint32_t handle = texture ? texture->handle() : 0;
  if (!batch_.empty() && handle != batchTexture_) flush();
  Vec2 uv[4];
  for (int i = 0; i < 4; ++i)
    uv[i] = Vec2(std::clamp(uvs[i].x, 0.0f, 1.0f), std::clamp(uvs[i].y, 0.0f, 1.0f));
  const Vertex v[6] = {{px[0], color, uv[0]}, {px[1], color, uv[1]}, {px[2], color, uv[2]},
                       {px[0], color, uv[0]}, {px[2], color, uv[2]}, {px[3], color, uv[3]}};
  batch_.insert(batch_.end(), v, v + 6);
  batchTexture_ = handle;
  triangles_ += 2;
}

void Renderer::flush() {
  if (batch_.empty() || !device_) return;
  device_->submit(batchTexture_, batch_.data(), int(batch_.size()));
  ++drawCalls_;
  batch_.clear();
}

void Renderer::endFrame() {
  flush();
  lastDrawCalls_ = drawCalls_;
  lastQuads_ = (triangles_ + 1) / 2;
  if (device_) device_->present();
}

}  // namespace zx
