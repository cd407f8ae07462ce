// Draw submission. Nodes hand the renderer triangles in design-canvas
// coordinates (y up, after the scene's camera view); the renderer maps them to
// device pixels and merges consecutive triangles that share a texture into one
// device draw call.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace zx {

struct Vertex {
  Vec2 pos;       // design canvas units, y up
  Color4B color;  // multiplied with the texel
  Vec2 uv;        // 0..1, v down from the texture's top
};

// What a platform backend provides for drawing (the backend contract).
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual uint32_t createTexture(const Image& image) = 0;  // 0 on failure
  virtual void destroyTexture(uint32_t handle) = 0;
  virtual void clear(Color4B color) = 0;
  // Vertices in device pixels, y down. texture 0 = untextured.
  virtual void submit(uint32_t texture, const Vertex* vertices, int count) = 0;
  virtual void present() = 0;
  virtual bool readPixels(Image& out) = 0;
  // Screen capture: asks for a copy of the next frame's pixels, taken as it
  // is shown, and hands it over afterwards. A device whose surface keeps its
  // pixels after presenting just reads them.
  virtual void requestCapture() {}
  virtual bool takeCapture(Image& out) { return readPixels(out); }
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
};

class Renderer {
 public:
  explicit Renderer(RenderDevice* device);
  RenderDevice* device() const { return device_; }

  // Maps design coordinates to pixels: pixel = (x * scale + offsetX,
  // pixelHeight - (y * scale + offsetY)). Set by the director.
  void setDesignToPixel(float scale, float offsetX, float offsetY);

  // The view of the scene being drawn (its camera). Scene::visit sets it and
  // has already folded it into the transforms handed to draw(), so vertices
  // arrive on the design canvas; drawTriangles does not apply it again.
  void setViewTransform(const Affine& view) { viewTransform_ = view; }
  const Affine& viewTransform() const { return viewTransform_; }

  void beginFrame(Color4B clearColor);
  // n is a multiple of 3; texture may be null for flat colour.
  void drawTriangles(const Texture* texture, const Vertex* vertices, int n);
  // corners: lower-left, lower-right, upper-right, upper-left (design units).
  void drawQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color4B color);
  void flush();
  void endFrame();
  // Whether a quad (corners in design units, as drawQuad takes them) lies
  // wholly outside the device: such a quad is dropped by drawTriangles.
  bool offScreen(const Vec2 corners[4]) const;
  // Whether a box in design units lies wholly outside the device, by more
  // than a rounding error: whatever is drawn inside it would be dropped, so
  // a node whose bounds are such a box need not be drawn at all. Without a
  // device everything is outside.
  bool outsideView(const Rect& box) const {
    if (!viewKnown_) return !device_;
    return box.getMaxX() < view_.getMinX() || box.getMinX() > view_.getMaxX() ||
           box.getMaxY() < view_.getMinY() || box.getMinY() > view_.getMaxY();
  }

  int drawCallsLastFrame() const { return lastDrawCalls_; }
  int quadsLastFrame() const { return lastQuads_; }

 private:
  // Device pixels, y down, of a point in design units.
  Vec2 toPixel(Vec2 p) const { return Vec2(p.x * scale_ + offX_, pixelH_ - (p.y * scale_ + offY_)); }
  // The device's size and the view in design units, read again whenever the
  // mapping is set or a frame begins (not a device call per vertex).
  void readDeviceSize();
  struct PixelBox {
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    void add(Vec2 p);
  };
  bool outside(const PixelBox& box) const;

  RenderDevice* device_;
  float scale_ = 1, offX_ = 0, offY_ = 0;
  float pixelW_ = 0, pixelH_ = 0;  // device pixels
  Rect view_ = Rect(0, 0, 0, 0);   // the device in design units, with the margin
  bool viewKnown_ = false;         // false: no device or no scale
  Affine viewTransform_;
  uint32_t batchTexture_ = 0;
  std::vector<Vertex> batch_;
  int drawCalls_ = 0, triangles_ = 0, lastDrawCalls_ = 0, lastQuads_ = 0;
};

}  // namespace zx
