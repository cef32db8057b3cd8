# The arithmetic of three benchmarks of the program, done by R on the same data files, for
# `make bench-compare`: the Xbar and R limits of XBAR.SPC (6553 samples of 10 readings), the
# process study of its readings, and the u chart of UCHART.SPC (6553 attributes samples). Each
# job reads its file (readBin of the records) inside the timed work, as the program does, and
# uses the program's formulas, vectorised. Prints one line per benchmark: its name, the
# microseconds of one run, and its results.
#   Rscript bench/compare.R DIRECTORY
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args) > 0) args[1] else file.path(tempdir(), "vardek-compare")

read_bytes <- function(name) {
  path <- file.path(dir, name)
  readBin(path, "raw", file.info(path)$size)
}
# Little-endian signed integers of `size` bytes at the 0-based `offset` of each record (a row).
int_column <- function(records, offset, size) {
  bytes <- as.vector(t(records[, offset + seq_len(size), drop = FALSE]))
  readBin(bytes, "integer", size = size, n = nrow(records), endian = "little")
}
header_int16 <- function(bytes, offset) {
  readBin(bytes[offset + 1:2], "integer", size = 2, endian = "little")
}
header_double <- function(bytes, offset) {
  readBin(bytes[offset + 1:8], "double", size = 8, endian = "little")
}

# Runs f until half a second has passed; the microseconds of one run.
time_per_run <- function(f) {
  runs <- 0
  start <- proc.time()[["elapsed"]]
  repeat {
    for (i in 1:10) f()
    runs <- runs + 10
    elapsed <- proc.time()[["elapsed"]] - start
    if (elapsed >= 0.5) break
  }
  elapsed / runs * 1e6
}

report <- function(name, micros, results) {
  cat(name, sprintf("%.3f", micros),
      paste(sprintf("%s=%.10g", names(results), results), collapse = " "), "\n")
}

# --- the variables file --------------------------------------------------------------------------
SAMPLE_SIZE <- 10
A2 <- c(0, 0, 1.88, 1.023, 0.729, 0.577, 0.483, 0.42, 0.37, 0.34, 0.31)
D4 <- c(0, 0, 3.27, 2.57, 2.28, 2.11, 2.0, 1.92, 1.86, 1.82, 1.78)
D2 <- c(0, 0, 1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.97, 3.078)

# The header fields used, the records' notes and their stored readings (groups x n).
read_variables <- function() {
  v <- read_bytes("XBAR.SPC")
  f <- list(base = header_int16(v, 482 + 11), decimals = header_int16(v, 482 + 13),
            nominal = header_double(v, 482 + 15), lower_spec = header_double(v, 482 + 23),
            upper_spec = header_double(v, 482 + 31), n = header_int16(v, 482 + 39),
            m = header_int16(v, 482 + 43))
  record_length <- 16 + 2 * f$n
  records <- matrix(v[-(1:595)], ncol = record_length, byrow = TRUE)
  f$notes <- int_column(records, 0, 2)
  f$raw <- sapply(0:(f$n - 1), function(j) int_column(records, 16 + 2 * j, 2))
  f
}

# The Xbar and R chart over the groups charted: group means and ranges of the converted
# readings, the undeleted groups in the means, the extremes over all.
xbar_r <- function() {
  f <- read_variables()
  n <- f$n
  charted <- -seq_len(f$m - 1)  # the first m - 1 groups are not charted
  raw <- f$raw[charted, , drop = FALSE]
  notes <- f$notes[charted]
  scale <- 10^f$decimals
  means <- rowMeans(raw) / scale + f$base
  cols <- lapply(seq_len(n), function(j) raw[, j])
  ranges <- (do.call(pmax, cols) - do.call(pmin, cols)) / scale
  kept <- notes >= 0
  grand_mean <- sum(means[kept]) / sum(kept)
  mean_range <- sum(ranges[kept]) / sum(kept)
  c(grand_mean = grand_mean, mean_range = mean_range,
    ucl_x = A2[n + 1] * mean_range + grand_mean, lcl_x = grand_mean - A2[n + 1] * mean_range,
    ucl_r = D4[n + 1] * mean_range,
    min_value = min(means), max_value = max(means), max_range = max(ranges))
}
report("xbar_r_limits", time_per_run(xbar_r), xbar_r())

# The process study of every undeleted sample's readings (the first groups too), sigma from the
# control chart.
CELLS <- 20

# The standard normal distribution function by the program's two rational approximations.
ERF_P <- c(242.66795523053173, 21.97926161829415, 6.996383488619135, -0.03560984370181538)
ERF_Q <- c(215.0588758698612, 91.1649054045149, 15.082797630407786, 1.0)
ERFC_P <- c(300.4592610201616, 451.9189537118729, 339.3208167343437, 152.98928504694038,
            43.16222722205673, 7.2117582508830935, 0.5641955174789739, -1.3686485738271668e-07)
ERFC_Q <- c(300.45926095698326, 790.950925327898, 931.3540948506096, 638.9802644656311,
            277.58544474398764, 77.00015293522947, 12.782727319629423, 1.0)
normal_cdf <- function(x) {
  t <- abs(x) / sqrt(2)
  negative <- x < 0
  small <- t * sapply(t, function(u) sum(ERF_P * u^(2 * 0:3)) / sum(ERF_Q * u^(2 * 0:3)))
  mid <- exp(-t * t) * sapply(t, function(u) sum(ERFC_P * u^(0:7)) / sum(ERFC_Q * u^(0:7)))
  ifelse(t > 4, ifelse(negative, 0, 1),
         ifelse(t < 0.46875, ifelse(negative, (1 - small) / 2, (1 + small) / 2),
                ifelse(negative, mid / 2, (2 - mid) / 2)))
}
# The upper-tail chi-square probability (Hill and Pike).
chi_square_probability <- function(x, df) {
  a <- x / 2
  even <- df %% 2 == 0
  big <- x > 174.99646
  y <- if (df == 1 || big) 0 else exp(-a)
  s <- if (even) y else 2 * normal_cdf(-sqrt(x))
  if (df == 1) return(s)
  z <- seq(if (even) 1 else 0.5, (df - 1) / 2, by = 1)
  if (!big) {
    e <- (if (even) 1 else 1 / sqrt(3.1415926535897927 * a)) * cumprod(a / z)
    return(sum(e) * y + s)
  }
  e <- (if (even) 0 else log(sqrt(3.1415926535897927))) + cumsum(log(z))
  s + sum(exp(log(a) * z - a - e))
}

process_study <- function() {
  f <- read_variables()
  n <- f$n
  decimals <- f$decimals
  kept_raw <- f$raw[f$notes >= 0, , drop = FALSE]
  readings <- as.vector(t(kept_raw)) / 10^decimals + f$base
  cols <- lapply(seq_len(n), function(j) kept_raw[, j])
  group_ranges <- (do.call(pmax, cols) - do.call(pmin, cols)) / 10^decimals
  nominal <- f$nominal
  lower_spec <- f$lower_spec
  upper_spec <- f$upper_spec
  N <- as.numeric(length(readings))
  mean <- sum(readings) / N
  d <- readings - mean
  dd <- d * d
  d1 <- sum(d)
  d2 <- sum(dd)
  d3 <- sum(dd * d)
  d4 <- sum(dd * dd)
  sigma_ind <- sqrt((N * d2 - d1 * d1) / (N * (N - 1)))
  skewness <- (N * N * d3 - 3 * N * d2 * d1 + 2 * d1^3) / (N * (N - 1) * (N - 2)) / sigma_ind^3
  kurtosis <- (N * N * (N + 1) * d4 - 4 * N * (N + 1) * d3 * d1 - 3 * N * (N - 1) * d2 * d2 +
               12 * N * d2 * d1 * d1 - 6 * d1^4) / (N * (N - 1) * (N - 2) * (N - 3)) / sigma_ind^4
  g <- as.numeric(length(group_ranges))
  d2_star <- D2[n + 1] * (1 + 0.2778 / ((n - 1) * g))
  sigma <- sum(group_ranges) / (g * d2_star)
  # The study's cells: widths in whole units of the last decimal place, wide enough to reach
  # the largest reading, the first boundary half a unit below the smallest; the empty cells at
  # the top dropped, down to four.
  lo <- min(readings)
  hi <- max(readings)
  unit <- 10^decimals
  width <- ceiling(unit * (hi - lo) / CELLS) / unit
  while (lo - 0.5 / unit + CELLS * width < hi) width <- width + 1 / unit
  bounds <- cumsum(c(lo - 0.5 / unit, rep(width, CELLS)))
  counts <- tabulate(findInterval(readings, bounds), CELLS)
  cells <- CELLS
  while (cells > 4 && counts[cells] == 0) cells <- cells - 1
  counts <- counts[1:cells]
  bounds <- bounds[1:(cells + 1)]
  p <- normal_cdf((bounds - mean) / sigma)
  expected <- diff(c(0, p)) * N
  expected[cells + 1] <- expected[cells + 1] + (1 - p[cells + 1]) * N
  expected[2] <- expected[2] + expected[1]
  expected <- expected[-1]
  expected[expected == 0] <- 1e-10
  chi_square <- sum((counts - expected)^2 / expected)
  z_upper <- (upper_spec - mean) / sigma
  z_lower <- (mean - lower_spec) / sigma
  cpk <- if (nominal == lower_spec) z_upper / 3 else if (nominal == upper_spec) z_lower / 3 else
    min(z_upper, z_lower) / 3
  c(mean = mean, sigma = sigma, skewness = skewness, kurtosis = kurtosis,
    chi_square = chi_square, probability = chi_square_probability(chi_square, cells - 1),
    pct_below_lsl = (1 - normal_cdf(z_lower)) * 100, pct_above_usl = (1 - normal_cdf(z_upper)) * 100,
    cpk = cpk, cp = (upper_spec - lower_spec) / (sigma * 6), cells = cells)
}
report("process_study", time_per_run(process_study), process_study())

# --- the attributes file -------------------------------------------------------------------------
# The u chart of all defects at the average sample size: averages from the undeleted samples,
# then every sample's value, its exact limits and the limits drawn at it.
u_chart <- function() {
  a <- read_bytes("UCHART.SPC")
  arecords <- matrix(a[-(1:981)], ncol = 68, byrow = TRUE)
  sizes <- int_column(arecords, 0, 4)
  totals <- int_column(arecords, 8, 4)  # defects[0], all defects together
  anotes <- int_column(arecords, 52, 2)
  kept <- anotes >= 0
  C <- sum(as.numeric(totals[kept]))
  N <- sum(as.numeric(sizes[kept]))
  k <- as.numeric(sum(kept))
  u_bar <- C / N
  n_bar <- N / k
  s <- sqrt(u_bar / n_bar)
  ucl_avg <- u_bar + 3 * s
  lcl_avg <- max(u_bar - 3 * s, 0)
  value <- totals / sizes
  t <- 3 * sqrt(u_bar / sizes)
  upper <- u_bar + t
  lower <- pmax(u_bar - t, 0)
  drawn_upper <- ifelse(value > upper | value > ucl_avg, upper, ucl_avg)
  drawn_lower <- ifelse(value < lower | value < lcl_avg, lower, lcl_avg)
  c(u_bar = u_bar, n_bar = n_bar, ucl_avg_n = ucl_avg, lcl_avg_n = lcl_avg,
    drawn_upper_sum = sum(drawn_upper), drawn_lower_sum = sum(drawn_lower))
}
report("u_chart", time_per_run(u_chart), u_chart())
