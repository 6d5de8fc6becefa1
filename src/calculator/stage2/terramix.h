// Stage 2 of the structure calculator (TERRAMIX): job block, reflections, intensities, listing.
//
// Stage 2 reads the intermediate file "TRMX.DAT" job by job, generates the reflections of each
// crystal, computes their Lorentz-polarisation factors, multiplicities, structure factors and
// powder intensities, and writes the listing "ZERK.OUT" and the side file "FIN". The routines
// below are the steps of one job; RunTerramix is the whole call.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "calculator/records.h"
#include "calculator/seqfile.h"

namespace kestrel::calc::trmx {

// Limits, set at the start of every call.
constexpr int kMaxReflections = 1000;  // reflections of one job
constexpr int kMaxKinds = 8;           // atom kinds of one job
constexpr int kMaxAtoms = 50;          // atoms of one kind
constexpr int kMaxOperators = 24;      // symmetry operators of one job

// Instrument constants.
constexpr float kMonochromatorD = 3.343f;        // Å, all geometries
constexpr float kGuinierDiameter3 = 114.59156f;  // mm (360/pi), geometry 3 and codes above 4
constexpr float kGuinierDiameter4 = 100.0f;      // mm, geometry 4
constexpr float kGuinierAngle = 30.0f;           // degrees between specimen normal and beam

// One symmetry operator: coordinate i of the image is ROT(i,1)x + ROT(i,2)y + ROT(i,3)z + TRN(i).
struct Operator {
  std::array<float, 3> trn{};
  std::array<std::array<float, 3>, 3> rot{};
  float TRN(int i) const { return trn.at(static_cast<std::size_t>(i - 1)); }
  float ROT(int i, int j) const {
    return rot.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
  }
};

struct Atom {
  std::string SYMBOL = "    ";
  std::string LABEL = "    ";
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float FMULT = 0.0f;
  float OCCUP = 0.0f;
  float BTEMP = 0.0f;  // Å²
};

struct Kind {
  float DELFR = 0.0f;  // f', electrons
  float DELFI = 0.0f;  // f'', electrons
  std::string SYMBOL = "    ";
  std::array<float, 4> SFA{};
  std::array<float, 4> SFB{};
  float SFC = 0.0f;
  float BNEUT = 0.0f;  // 1E-12 cm
  std::vector<Atom> atoms;  // at most kMaxAtoms
};

// The records R1 to R6 of one job.
struct JobBlock {
  std::array<std::string, 19> TITLE{};
  std::array<float, 6> CELL{};  // a, b, c (Å), alpha, beta, gamma (degrees)
  float WAVE = 0.0f;            // Å
  std::array<std::string, 36> SGTEXT{};
  int SGGIVEN = 0;
  std::string ANODE = "    ";
  std::string GEOTXT = "    ";
  int ISYST = 0, ICENT = 0, ILATT = 0, NSYM = 0;
  float THMIN = 0.0f, THMAX = 0.0f;  // degrees
  int LMODE = 0, NPLOT = 0;
  float ANOM = 0.0f;
  int IGEOM = 0, NKIND = 0;
  std::array<int, 8> NATOM{};
  int KH00 = 1, K0K0 = 1, K00L = 1, KHHL = 1, KH0L = 1, KHK0 = 1, K0KL = 1, LAUE = 1;
  std::vector<Operator> ops;  // NSYM operators
  std::vector<Kind> kinds;    // NKIND kinds
};

// Cell terms and sin² limits of a job.
struct CellTerms {
  float QL = 0, QA = 0, QB = 0, QC = 0;
  float sin2beta = 0, cosbeta = 0;
  float astar = 0, bstar = 0, cstar = 0;
  float cosalphastar = 0, cosbetastar = 0, cosgammastar = 0;
  float S2MAX = 0, S2MIN = 0;
};

// One entry of the reflection table: indices as whole-valued reals and sin²θ.
struct Reflection {
  float h = 0, k = 0, l = 0;
  float s = 0;  // sin²θ
};

// The computed values of one reflection.
struct ReflectionValues {
  float theta = 0;  // degrees
  float LP = 0;
  float MULT = 0;
  double A = 0, B = 0, SUMF = 0, SUMF2 = 0;
  float Aplus = 0, Aminus = 0, Bplus = 0, Bminus = 0;
  double FSQ = 0;
  float INT = 0;
};

// Stop: a combination the intermediate file of stage 1 never holds; NotFinite: a reflection
// whose structure factor or intensity is not a finite number.
enum class StepResult { Done, Overflow, Stop, NotFinite };

// 2π, the one constant of the phase angles and of degrees to radians.
inline constexpr double kTwoPi = 6.283185307179586;

// The reflection whose values are not finite, and the atom whose scattering is largest or not
// finite there (kind and atom 1-based; 0 when no atom stands out).
struct NonFiniteFault {
  std::size_t reflection = 0;  // 0-based position in the sorted table
  int kind = 0;
  int atom = 0;
};

// Cell terms from the job block; false when they cannot be formed (a cell or wavelength that
// stage 1 never writes).
bool SetUpCell(const JobBlock& job, CellTerms& terms);
// sin²θ of (H, K, L) by the job's crystal system.
float SinSquared(const JobBlock& job, const CellTerms& terms, float H, float K, float L);
// Fills `table` in the order of acceptance. Overflow when a 1001st reflection is accepted (the
// table then holds 1000); Stop for a condition code that the rules do not handle.
StepResult GenerateReflections(const JobBlock& job, const CellTerms& terms, std::vector<Reflection>& table);
// Exchange sort by increasing sin²θ.
void SortReflections(std::vector<Reflection>& table);

// Lorentz-polarisation factor for sin²θ s and θ in degrees; P is the monochromator term.
float LorentzPolarisation(int IGEOM, float s, float theta, float P);
// Multiplicity of a reflection, or -1 for an index pattern the rules do not expect.
int Multiplicity(int ISYST, int LAUE, float h, float k, float l);
// θ, LP, multiplicity, structure factor and intensity of every reflection; IMAX the largest
// intensity. Stop for sin²θ outside (0, 1) or an index pattern the rules do not expect;
// NotFinite (with `fault` filled when given) for the first reflection whose structure factor,
// sums or intensity are not finite numbers.
StepResult ComputeIntensities(const JobBlock& job, const std::vector<Reflection>& table,
                              std::vector<ReflectionValues>& values, float& IMAX,
                              NonFiniteFault* fault = nullptr);

// Centre factor × centring factor × NSYM.
float PositionsInCell(const JobBlock& job);
// Number of electrons of a kind: whole part of a1 + a2 + a3 + a4 + c + 0.1.
int ElectronsOfKind(const Kind& kind);

// What a call did.
struct TerramixStatus {
  bool completed = false;  // the file was read to its last job
  int jobs = 0;            // NJOBS
  std::string problem;     // why the call ended early
};

// Runs all jobs of "TRMX.DAT" of the current directory into the listing "ZERK.OUT" and the
// side file "FIN". Every call starts from nothing.
TerramixStatus RunTerramix();

// Runs the jobs of an already opened intermediate file into the two sinks.
TerramixStatus RunJobs(UnformattedInput& input, ListingSink& listing, ListingSink& fin);

}  // namespace kestrel::calc::trmx
