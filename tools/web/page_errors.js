// An error thrown outside the program's own calls (in a request's callback,
// say) is written to the page's output too, where the check's driver reads it.
if (typeof window === 'object') {
  window.addEventListener('error', function (e) {
    var o = document.getElementById('output');
    if (o) o.value += 'page error: ' + e.message + '\n';
  });
}
