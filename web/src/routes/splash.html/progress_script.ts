// The splash page's only script, inlined into the document. The host sends `updating` with the
// fraction of the release downloaded; the bar then stops sliding and shows that fraction.
export const progressScript = `
addEventListener('varnel-host-event', function (message) {
  var detail = message.detail;
  if (!detail || detail.event !== 'updating') return;
  var fraction = Number(detail.payload);
  if (typeof detail.payload !== 'number' || !isFinite(fraction)) return;
  // A download may deliver more than it announced; the bar never runs past its track.
  var percent = Math.min(100, Math.max(0, Math.round(fraction * 100)));
  var bar = document.querySelector('[data-splash-bar]');
  var block = document.querySelector('[data-splash-block]');
  if (!bar || !block) return;
  bar.setAttribute('data-mode', 'known');
  bar.setAttribute('aria-valuenow', String(percent));
  block.style.width = percent + '%';
});
`;
