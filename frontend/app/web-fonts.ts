/**
 * The web-font sheet is requested as print media so it never holds up the
 * first paint; once it has loaded it applies to the screen. Done here rather
 * than in an inline handler, which the page's script policy refuses.
 */
export function applyWebFonts(doc: Document): void {
  const link = doc.getElementById('web-fonts');
  if (!(link instanceof HTMLLinkElement)) return;
  const apply = () => {
    link.media = 'all';
  };
  // Already loaded before this script ran (module scripts run after parsing).
  if (link.sheet) apply();
  else link.addEventListener('load', apply, { once: true });
}
