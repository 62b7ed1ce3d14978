// The order book document's sub-documents of the book's own non-standard services: the order
// boxes open them, and a user's right to them is the right to define such services.
#pragma once

struct TvkoNonstandardServiceDocument {
  const char* Name;
  const char* GUID;
  const char* Caption;
  const char* FrameClass;  // registered by class name above the order boxes
};

inline constexpr TvkoNonstandardServiceDocument vkoAbodeNonstandardServiceDocument{
    "asdAbodeNonstandardService", "{AEC2FBE0-0895-41A9-B6D6-CC11944906BF}", "Нестандартная услуга заказа проживания",
    "TvkoAbodeNonstandardServiceFrame"};
inline constexpr TvkoNonstandardServiceDocument vkoServiceNonstandardServiceDocument{
    "asdServiceNonstandardService", "{DC80D3B2-165E-4B62-97C1-354DFDC999C4}",
    "Нестандартная услуга заказа дополнительных услуг", "TvkoServiceNonstandardServiceFrame"};
