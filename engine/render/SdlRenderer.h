#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

// Draws a DrawList through an SDL_Renderer (hardware or software) and keeps
// the uploaded textures until their Texture goes away. A picture that can be
// decoded again from its file is kept only as the upload (its decoded pixels
// go once uploaded), and its upload goes too when it has not been drawn for
// a while (a story page, the board of an earlier generation): memory follows
// what is on screen, not what was ever shown. Such a picture is uploaded at
// most at the largest size it is drawn at (a page made for a larger screen
// costs what this window shows of it), and decoded again larger once it is
// drawn larger and stops growing, or sooner when it would be stretched to
// twice its upload (not on every step of a zoom).
class SdlRenderer : public Renderer {
 public:
  ~SdlRenderer() override;

  void Draw(const DrawList& list, Color clear) override;
  std::size_t CachedTextureCount() const { return textures_.size(); }
  // Bytes of every upload kept.
  std::size_t UploadedBytes() const;
  // The size a texture is uploaded at; false while it is not.
  bool UploadedSize(const Texture& texture, int& width, int& height) const;
  // Frames a reloadable picture's upload is kept without being drawn.
  static constexpr uint64_t kIdleFrames = 300;

 protected:
  SdlRenderer() = default;
  // Takes ownership; null leaves the renderer drawing nothing.
  void Attach(SDL_Renderer* renderer);
  void ReleaseTextures();
  SDL_Renderer* Sdl() const { return renderer_; }
  // Called after the frame is drawn (present it, keep it, ...).
  virtual void FinishFrame() = 0;

  // Pieces of Draw for backends that draw some of the list themselves: the
  // list's vertices in SDL's form (once per frame), some of a batch's
  // triangles through SDL, and the end of the frame.
  void ConvertVertices(const DrawList& list);
  void DrawThroughSdl(const DrawList::Batch& batch, const int* indices, int count);
  void EndFrame();

 private:
  struct Extent {
    int width = 0, height = 0;
  };
  // `wanted`: the pixels the batch draws the whole texture at.
  SDL_Texture* Upload(const std::shared_ptr<Texture>& texture, Extent wanted);
  // The size the triangles draw the whole texture at (its own where they cannot tell).
  Extent DrawnSize(const Texture& texture, const int* indices, int count) const;

  struct Cached {
    std::weak_ptr<Texture> texture;
    SDL_Texture* sdl = nullptr;
    uint64_t version = 0;
    uint64_t drawn = 0;  // the frame it was last drawn in
    Extent size;         // of the upload
    Extent asked;        // the largest drawn size in the frame it was last drawn in
    Extent askedBefore;  // the same for the frame before that, if drawn then
  };
  SDL_Renderer* renderer_ = nullptr;
  std::unordered_map<uint64_t, Cached> textures_;
  std::vector<SDL_Vertex> scratch_;
  uint64_t frames_ = 0;
};

}  // namespace engine
