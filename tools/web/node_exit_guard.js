// Under node, a run that never reaches main() (packed data missing, say) exits
// with 1 instead of node's quiet 0; main()'s own exit status replaces it.
if (typeof process === 'object' && typeof process.versions === 'object' && process.versions.node) {
  process.exitCode = 1;
}
