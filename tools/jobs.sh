# jobs.sh: sourced by the build scripts. buildJobs [DEFAULT] prints the option that tells
# `cmake --build` how many jobs to run: nothing inside tools/test.sh, whose builds share one pool
# of jobs (GNU make's jobserver, named in MAKEFLAGS), else -j with BRENVALE_JOBS, DEFAULT or the
# number of CPUs.
buildJobs() {
  case " ${MAKEFLAGS:-} " in
    *" --jobserver-auth="*) ;;
    *) printf -- '-j%s' "${BRENVALE_JOBS:-${1:-$(nproc 2>/dev/null || echo 2)}}" ;;
  esac
}
