#!/usr/bin/env bash
# Sets everything up, builds, and runs the main job on a simulated ECR line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -x build/bin/tillhubd ]; then
  exec bash scripts/demo.sh
fi
echo "Built into build/bin: $(ls build/bin | tr '\n' ' ')"
echo "The ECR server (tillhubd) is not built yet; once it is, this command starts ecrsim with a"
echo "few selling ECRs on a pseudo-terminal and tillhubd on that line, and shows what happens."
