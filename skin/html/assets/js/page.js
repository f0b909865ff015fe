/* Shared by the navigation list and the chat pages of an exported chat set.
   Plain script without libraries: the pages are opened from disk, offline. */

function hasClass(element, name) {
  return (' ' + (element.className || '') + ' ').indexOf(' ' + name + ' ') >= 0;
}

function addClass(element, name) {
  if (element && !hasClass(element, name)) {
    element.className = element.className ? element.className + ' ' + name : name;
  }
}

function removeClass(element, name) {
  if (element && hasClass(element, name)) {
    element.className = (' ' + element.className + ' ').replace(' ' + name + ' ', ' ').replace(/^\s+|\s+$/g, '');
  }
}

/* An avatar or picture that cannot be loaded (the export is read offline, or
   the file was not recovered) shows `fallback` instead, or is marked. */
function addError(image, fallback) {
  if (!image) {
    return;
  }
  image.onerror = function () {
    image.onerror = null;
    if (fallback) {
      image.src = fallback;
    } else {
      addClass(image, 'img-error');
    }
  };
}

function selectNavigationRow(rows, chosen) {
  for (var i = 0; i < rows.length; i++) {
    removeClass(rows[i], 'selected');
  }
  addClass(chosen, 'selected');
}

/* The navigation list: rows striped even/odd, the first one selected, a
   clicked row becomes the selected one; avatars load from data-src. */
function initNavigation() {
  var rows = document.querySelectorAll('.nav-trow');
  for (var i = 0; i < rows.length; i++) {
    var row = rows[i];
    addClass(row, i % 2 === 0 ? 'even' : 'odd');
    row.onclick = function () {
      selectNavigationRow(rows, this);
    };
    var image = row.querySelector('img[data-src]');
    if (image) {
      addError(image, hasClass(row, 'nav-group') ? 'images/group_20.png' : 'images/contact_20.png');
      image.src = image.getAttribute('data-src');
    }
  }
  if (rows.length > 0) {
    selectNavigationRow(rows, rows[0]);
  }
}

/* A chat page: avatars fall back to the default picture, media pictures are
   marked when their file is missing. */
function initChatPage() {
  var avatars = document.querySelectorAll('img.wx-avatar');
  for (var i = 0; i < avatars.length; i++) {
    addError(avatars[i], '../assets/images/contact_20.png');
    if (avatars[i].complete && avatars[i].naturalWidth === 0 && avatars[i].getAttribute('src')) {
      avatars[i].src = '../assets/images/contact_20.png';
    }
  }
  var pictures = document.querySelectorAll('img.wx-picture');
  for (var j = 0; j < pictures.length; j++) {
    addError(pictures[j], null);
    if (pictures[j].complete && pictures[j].naturalWidth === 0) {
      addClass(pictures[j], 'img-error');
    }
  }
}
