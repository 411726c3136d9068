// The GL renderer: an engine module that draws every camera's view (sky, opaque meshes, blob
// shadows, transparent meshes, particles) and then the UI overlay, once per frame in Render().
// It needs a current OpenGL 3.3 core context when made; the headless backend simply has none,
// and every component and all camera math work without it.
#pragma once

#include "engine/core/EngineModule.h"
#include "engine/render/PngFile.h"

#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ks {

class Renderer : public EngineModule {
  public:
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int particles = 0;
        int culled = 0;  // renderers skipped as outside the view or beyond the draw distance
    };

    // Where a frame's pixels go, for benchmarks and profiling: the samples that passed the depth
    // test (occlusion queries) and the wall time of each group of draws, each group drawn to the
    // end on its own (so the times add up to more than a normal frame).
    struct GroupCost {
        std::string group;
        long long samples = 0;
        double ms = 0.0;
    };

    Renderer();  // installs Services::takeScreenshot and Services::worldToScreen
    ~Renderer() override;

    void Render() override;
    bool presents() const override { return true; }
    void EndFrame() override;  // frees the GPU copies of meshes and textures nobody holds

    // Draws the current state of the world now and returns the pixels (rows top to bottom).
    PixelImage Capture();
    // Capture() written to a PNG; logged either way.
    bool TakeScreenshot(const std::filesystem::path& path);

    // Waits until the GPU has drawn everything asked of it; software GL lags otherwise, so
    // timing a frame needs this.
    void Finish();

    const Stats& stats() const;
    // With counting on, every frame drawn measures its groups of draws (slowly: it waits for the
    // rasteriser after each group) into groupCosts(), the last frame's, in the order first drawn.
    void SetCountingFragments(bool on);
    const std::vector<GroupCost>& groupCosts() const;
    // Whether this frame was drawn. The frame that switches scenes is not, once a picture is on
    // the screen: the new scene has not started, and the next frame shows it as it should.
    bool drewThisFrame() const;
    // The GL renderer's own name (e.g. "llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string deviceName() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t drawnFrame_ = 0;  // Time::frameCount of the last frame drawn; 0 for none yet
    std::uint64_t firstDrawnFrame_ = 0;
    bool warming_ = true;  // programs are still to be made after the first frame
};

}  // namespace ks
