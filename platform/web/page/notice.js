// notice.js: the line beside the window where the page tells the user what happened (a file
// taken in, a download refused, the program ended).
const notice = document.getElementById('notice');

export function say(text) { notice.textContent = text; }
