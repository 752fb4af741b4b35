// Text lists ("Common, Elvish") edited item by item. Removing keeps every
// other item exactly as it was typed, so that adding an item and removing it
// again gives back the very text the user had.

/** The comparison key of an item: trimmed, lower case, optionally without a parenthesised tail. */
export function itemKey(item: string, dropTail = false): string {
  const trimmed = item.trim();
  return (dropTail ? trimmed.replace(/\s*\([^)]*\)\s*$/, '') : trimmed).toLowerCase();
}

export function hasItem(text: string, item: string, dropTail = false): boolean {
  const wanted = itemKey(item, dropTail);
  return text.split(',').some((part) => part.trim() !== '' && itemKey(part, dropTail) === wanted);
}

export function appendItem(text: string, item: string): string {
  return text.trim() === '' ? item : `${text}, ${item}`;
}

/** The text without the items whose key is among `items`; the text itself when none is there. */
export function removeItems(text: string, items: readonly string[], dropTail = false): string {
  if (items.length === 0) return text;
  const gone = new Set(items.map((item) => itemKey(item, dropTail)));
  const parts = text.split(',');
  const kept = parts.filter((part) => part.trim() === '' || !gone.has(itemKey(part, dropTail)));
  if (kept.length === parts.length) return text;
  return kept
    .filter((part) => part.trim() !== '')
    .join(',')
    .replace(/^\s+/, '');
}
