#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ks {

MeshCollider::MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    SetMesh(std::move(vertices), std::move(indices));
}

MeshCollider::~MeshCollider() {
    Withdraw();
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    Changed();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale) {
    scaled_.clear();
    triangles_.clear();
    scaled_.reserve(vertices_.size() * 3);
    for (const glm::vec3& v : vertices_) {
        glm::vec3 p = v * scale;
        scaled_.insert(scaled_.end(), {p.x, p.y, p.z});
    }
    std::size_t dropped = 0;
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) {
            ++dropped;
            continue;
        }
        triangles_.insert(triangles_.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (dropped)
        Log::Error("Mesh collider on '{}': {} triangles index past its vertices.", gameObject().path(),
                   dropped);
    if (triangles_.empty()) {
        array_.reset();
        return nullptr;
    }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(triangles_.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles_.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices_.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(scaled_.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    // The world takes the old shape out of play before asking for a new one, so the arrays it
    // pointed into may be rewritten.
    auto array = std::make_unique<btTriangleIndexVertexArray>();
    array->addIndexedMesh(mesh, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    array_ = std::move(array);
    return shape;
}

}  // namespace ks
