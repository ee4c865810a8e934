// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// What the thumbnail and command-line benchmarks share: starting a program
// as a thumbnail service does, the stage they all make pictures of, and the
// median of their rounds.

/// Runs a program to its end, as a process of its own; its exit status, or
/// -1.
int runProgram(const std::vector<std::string> &arguments);

/// The median of `values`, an even number of them (the rounds): the mean
/// of the middle two.
double median(std::vector<double> values);

/// A stage with every chip code on it inside a wall of snowmen, as the
/// editor writes it.
std::string benchStageLine();

/// Writes benchStageLine() to `path` and the map's 440 x 440 picture to
/// `mapPng` with `varnhlot3 --render`; stops the run if either fails.
void writeBenchStage(const std::string &path, const std::string &mapPng);
