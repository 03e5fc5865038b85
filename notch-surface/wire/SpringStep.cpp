/*
 * Advances a spring by evaluating its closed-form solution at dt. The sign of w, which is k minus
 * the square of half of c, picks the form: positive oscillates, negative is a sum of two
 * exponentials.
 */
#include "notch-surface/wire/SpringStep.h"

#include <cmath>

namespace notch {

SpringMotion springStep(SpringMotion start, double dt, CompanionMotion::Curve curve) {
    // Written as a negation so that a NaN dt also returns the start.
    if (!(dt > 0)) return start;
    const double k = curve.k;
    const double h = curve.c / 2;
    const double w = k - h * h;
    const double x0 = start.x;
    const double v0 = start.v;
    // The margin keeps the divisors omega and r2 - r1 away from zero. With k = 100 and c = 12, h
    // is 6, w is 64 and omega is 8.
    if (w > 1e-9) {
        const double omega = std::sqrt(w);
        const double decay = std::exp(-h * dt);
        const double cosine = std::cos(omega * dt);
        const double sine = std::sin(omega * dt);
        return {decay * (x0 * cosine + (v0 + h * x0) / omega * sine), decay * (v0 * cosine - (k * x0 + h * v0) / omega * sine)};
    }
    if (w < -1e-9) {
        const double s = std::sqrt(-w);
        const double r1 = -h - s;
        const double r2 = -h + s;
        const double c = (v0 - r1 * x0) / (r2 - r1);
        const double e1 = std::exp(r1 * dt);
        const double e2 = std::exp(r2 * dt);
        return {(x0 - c) * e1 + c * e2, r1 * (x0 - c) * e1 + r2 * c * e2};
    }
    const double b = v0 + h * x0;
    const double decay = std::exp(-h * dt);
    return {(x0 + b * dt) * decay, (v0 - h * b * dt) * decay};
}

} // namespace notch
