#pragma once
// Walking one piece along another: the walking piece is moved and turned so that the
// point at its walk distance lies on the partner's point at the partner distance, the two
// outlines running along one tangent there. The distances are tied by the walking ratio.
// The user walks by clicks on either outline (tool mode 32), by key steps, by distances
// typed in the settings dialog, and by commands that also notch the meeting point. Each
// walk is one undo step on the walking piece; each notch one more on its piece.

class CContourPoint;
class Celement;
class Cnotch;

// A piece's part in walking: role 1 walking piece, 2 partner, else none; the walk point and
// the notch on it by index (-1 none); the signed distance walked from it. Kept by piece id,
// so that pieces an undo rebuilds find theirs again; a walk's undo step restores them.
struct CWalkFields {
    int role = 0;
    int pointIndex = -1;
    int notchIndex = -1;
    double distance = 0.0;
};
CWalkFields& WalkFieldsOf(const Celement& piece);

// What Move Piece's drop tells: the grabbed point's piece and the point it landed on.
struct CWalkMovingSide {
    int piece = -1;
    CContourPoint* point = nullptr;
    Cnotch* notch = nullptr;
};

struct CWalkState {
    int walkingPiece = -1;
    int partnerPiece = -1;
    CContourPoint* walkingPoint = nullptr;
    CContourPoint* partnerPoint = nullptr;
    Cnotch* walkingNotch = nullptr;  // refines the walk point by its offset
    Cnotch* partnerNotch = nullptr;
    double walkingDistance = 0.0;  // signed, along the walking piece's outline
    double partnerDistance = 0.0;

    // Settings ("WalkingRatio" and the other keys of the program's section).
    double ratio = 1.0;      // walking distance / partner distance
    double stepCoef = 16.0;  // a key step in multiples of the tolerance
    double epsCoef = 1.0;    // the smallest step: 4 x tolerance x this
    int skipDarts = 1;
    int sameDirection = 0;  // the walking piece runs the partner's way

    CWalkMovingSide moving;
};
CWalkState& WalkState();

void ReadWalkSettings();
void WriteWalkSettings();

// 0 for a piece not on the board, a point not on its outline or a notch not on the point.
int IsWalkPartnerValid(int pieceIndex, const CContourPoint* point, const Cnotch* notch);
int AreWalkPartnersValid();
// Makes the pieces walking piece and partner at their points (distances 0) and takes the
// direction from the outlines there; the Move Piece drop's part.
void SetWalkPartners(int walkingPiece, CContourPoint* walkingPoint, Cnotch* walkingNotch, int partnerPiece,
                     CContourPoint* partnerPoint, Cnotch* partnerNotch);
// Move Piece's drop pairs the piece it drops (the moving side, remembered until the
// partner is known) with the piece it lands on. A moving side of -1 drops the pairing, a
// partner side of -1 only the partner.
void SetWalkMovingSide(int piece, CContourPoint* point, Cnotch* notch);
void SetWalkPartnerSide(int piece, CContourPoint* point, Cnotch* notch);
// Both walked distances back to 0.
void ResetWalkedDistances();
// A turned piece of the pair ends the pairing, and the walk tool (current or remembered)
// gives way to the Select tool.
void EndWalkPairingOnTurn(const Celement& piece);
// After undo and redo: the state again from the pieces' walk fields; 1 when one piece of
// each role was found.
int RestoreWalkPartners();
void SetWalkDirectionFromGeometry();
void WalkPieces(int notchOnPartner, int notchOnWalking);
void WalkToolClick(int x, int y);
void WalkStep(int forward);
// Commands 717-720, 446 and 246: 1 when the id is one of them. The enabling of each.
int RunWalkCommand(int id);
int IsWalkCommandEnabled(int id);
// The board's keys while walking; 1 when used.
int WalkKey(int vk, unsigned flags);

void InstallWalking();
void ResetWalking();
