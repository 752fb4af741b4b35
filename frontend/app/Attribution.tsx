// The licence line of the built-in rules content, in the words its licence asks
// for, wherever a page shows where its content comes from.
import { CONTENT_ATTRIBUTIONS } from '../protocol/attribution';
import './attribution.css';

const LINK = /(https:\/\/\S+?)(?=[.,]?(?:\s|$))/g;

/** The text with its web addresses as links. */
function withLinks(text: string) {
  return text.split(LINK).map((part, i) =>
    i % 2 === 1 ? (
      <a key={i} href={part} target="_blank" rel="noreferrer">
        {part}
      </a>
    ) : (
      part
    ),
  );
}

export function Attribution() {
  return (
    <footer className="attribution">
      {CONTENT_ATTRIBUTIONS.map((a) => (
        <p key={a.source}>{withLinks(a.text)}</p>
      ))}
    </footer>
  );
}
