// Result codes of the display layer, numbered as DirectDraw numbers them so
// the failure log can name them.
#pragma once
#include <cstdint>

namespace plat {

using HRESULT = int32_t;

// Puts the code in the low 16 bits under a fixed upper half. SURFACELOST, for example, is 450, or
// 0x1C2, and becomes 0x887601C2, which reads as -2005532222 once it is signed. A code must stay
// below 0x10000, because a larger one would be ORed into the upper half and change it. The largest
// in the list below is 589, or 0x24D.
constexpr HRESULT MakeDDResult(uint32_t code) {
    // The base has its top bit set, so the cast makes every result negative, and that sign is all
    // that Succeeded and Failed look at. The OR is done on unsigned values, and the conversion to
    // int32_t then keeps the same 32 bits.
    return static_cast<HRESULT>(0x88760000u | code);
}

// Zero is the one success value defined here. Display code compares against it directly with `hr
// != DD_OK`, which is stricter than Failed: a positive result would count as a success for Failed
// but would still make such a comparison return early.
constexpr HRESULT DD_OK = 0;
// These general COM codes are written out whole, since their upper half differs from the one
// MakeDDResult supplies. The literals carry a u suffix and a cast because 0x80004001 does not fit
// a positive int32_t; brace initialisation without the cast would be a narrowing error.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// This value and E_INVALIDARG have 0x8007 as their upper half, the form COM uses to wrap a Win32
// error number. The low half is that number: 0x0E is 14 and 0x57 is 87.
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// These four names are aliases and not codes of their own, as in DirectDraw. DDERR_GENERIC ==
// E_FAIL is true, so a log that looks a result up by value cannot tell which of the two names was
// returned, and a switch listing both as cases does not compile. They are also absent from the
// list below, so code that expands the list has to deal with them separately.
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;

// One list serves every use of the codes: a caller passes a macro as X and gets it applied to each
// name and number. Names are given without the DDERR_ prefix, which X has to add if it wants it.
// Nothing separates the entries, so X must bring its own semicolon or comma. No number occurs
// twice, so a switch can be generated from the list. Each line but the last needs its closing
// backslash, and a // comment inside would swallow all the entries after it, because lines are
// joined before comments are removed.
#define HALVORN_DD_CODES(X)                                                                        \
    X(ALREADYINITIALIZED, 5)                                                                       \
    X(CANNOTATTACHSURFACE, 10)                                                                     \
    X(CURRENTLYNOTAVAIL, 40)                                                                       \
    X(EXCEPTION, 55)                                                                               \
    X(HEIGHTALIGN, 90)                                                                             \
    X(INCOMPATIBLEPRIMARY, 95)                                                                     \
    X(INVALIDCAPS, 100)                                                                            \
    X(INVALIDCLIPLIST, 110)                                                                        \
    X(INVALIDMODE, 120)                                                                            \
    X(INVALIDOBJECT, 130)                                                                          \
    X(INVALIDPIXELFORMAT, 145)                                                                     \
    X(INVALIDRECT, 150)                                                                            \
    X(LOCKEDSURFACES, 160)                                                                         \
    X(NO3D, 170)                                                                                   \
    X(NOALPHAHW, 180)                                                                              \
    X(NOCLIPLIST, 205)                                                                             \
    X(NOCOLORCONVHW, 210)                                                                          \
    X(NOCOOPERATIVELEVELSET, 212)                                                                  \
    X(NOCOLORKEY, 215)                                                                             \
    X(NOCOLORKEYHW, 220)                                                                           \
    X(NOEXCLUSIVEMODE, 225)                                                                        \
    X(NOFLIPHW, 230)                                                                               \
    X(NOGDI, 240)                                                                                  \
    X(NOMIRRORHW, 250)                                                                             \
    X(NOTFOUND, 255)                                                                               \
    X(NOOVERLAYHW, 260)                                                                            \
    X(NORASTEROPHW, 280)                                                                           \
    X(NOROTATIONHW, 290)                                                                           \
    X(NOSTRETCHHW, 310)                                                                            \
    X(NOT4BITCOLOR, 316)                                                                           \
    X(NOT4BITCOLORINDEX, 317)                                                                      \
    X(NOT8BITCOLOR, 320)                                                                           \
    X(NOTEXTUREHW, 330)                                                                            \
    X(NOVSYNCHW, 335)                                                                              \
    X(NOZBUFFERHW, 340)                                                                            \
    X(NOZOVERLAYHW, 350)                                                                           \
    X(OUTOFCAPS, 360)                                                                              \
    X(OUTOFVIDEOMEMORY, 380)                                                                       \
    X(OVERLAYCANTCLIP, 382)                                                                        \
    X(OVERLAYCOLORKEYONLYONEACTIVE, 384)                                                           \
    X(PALETTEBUSY, 387)                                                                            \
    X(COLORKEYNOTSET, 400)                                                                         \
    X(SURFACEALREADYATTACHED, 410)                                                                 \
    X(SURFACEALREADYDEPENDENT, 420)                                                                \
    X(SURFACEBUSY, 430)                                                                            \
    X(SURFACEISOBSCURED, 440)                                                                      \
    X(SURFACELOST, 450)                                                                            \
    X(SURFACENOTATTACHED, 460)                                                                     \
    X(TOOBIGHEIGHT, 470)                                                                           \
    X(TOOBIGSIZE, 480)                                                                             \
    X(TOOBIGWIDTH, 490)                                                                            \
    X(UNSUPPORTEDFORMAT, 510)                                                                      \
    X(UNSUPPORTEDMASK, 520)                                                                        \
    X(VERTICALBLANKINPROGRESS, 537)                                                                \
    X(WASSTILLDRAWING, 540)                                                                        \
    X(XALIGN, 560)                                                                                 \
    X(INVALIDDIRECTDRAWGUID, 561)                                                                  \
    X(DIRECTDRAWALREADYCREATED, 562)                                                               \
    X(NODIRECTDRAWHW, 563)                                                                         \
    X(PRIMARYSURFACEALREADYEXISTS, 564)                                                            \
    X(NOEMULATION, 565)                                                                            \
    X(REGIONTOOSMALL, 566)                                                                         \
    X(CLIPPERISUSINGHWND, 567)                                                                     \
    X(NOCLIPPERATTACHED, 568)                                                                      \
    X(NOHWND, 569)                                                                                 \
    X(HWNDSUBCLASSED, 570)                                                                         \
    X(HWNDALREADYSET, 571)                                                                         \
    X(NOPALETTEATTACHED, 572)                                                                      \
    X(NOPALETTEHW, 573)                                                                            \
    X(BLTFASTCANTCLIP, 574)                                                                        \
    X(NOBLTHW, 575)                                                                                \
    X(NODDROPSHW, 576)                                                                             \
    X(OVERLAYNOTVISIBLE, 577)                                                                      \
    X(NOOVERLAYDEST, 578)                                                                          \
    X(INVALIDPOSITION, 579)                                                                        \
    X(NOTAOVERLAYSURFACE, 580)                                                                     \
    X(EXCLUSIVEMODEALREADYSET, 581)                                                                \
    X(NOTFLIPPABLE, 582)                                                                           \
    X(CANTDUPLICATE, 583)                                                                          \
    X(NOTLOCKED, 584)                                                                              \
    X(CANTCREATEDC, 585)                                                                           \
    X(NODC, 586)                                                                                   \
    X(WRONGMODE, 587)                                                                              \
    X(IMPLICITLYCREATED, 588)                                                                      \
    X(NOTPALETTIZED, 589)

// Pastes the prefix onto the name and ends with the semicolon the list leaves out: X(NODC, 586)
// turns into `constexpr HRESULT DDERR_NODC = MakeDDResult(586);`. A name entered twice is
// therefore a redefinition and stops the build.
#define HALVORN_DD_DECLARE(name, code) constexpr HRESULT DDERR_##name = MakeDDResult(code);
// Declares the whole family in one expansion. Only the helper macro is undefined afterwards; the
// list itself stays defined, so a file that includes this header can expand it again, for instance
// into a table of names.
HALVORN_DD_CODES(HALVORN_DD_DECLARE)
#undef HALVORN_DD_DECLARE

inline bool Succeeded(HRESULT hr) { return hr >= 0; }
// Tests the sign bit alone, so it holds for the general COM codes as well as for the DirectDraw
// ones. It is the exact opposite of Succeeded: a result is always one or the other, and zero is a
// success.
inline bool Failed(HRESULT hr) { return hr < 0; }

} // namespace plat
