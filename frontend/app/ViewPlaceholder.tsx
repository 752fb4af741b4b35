// Stands in for a view until that view is built, and says so plainly.
// The landing screen uses it too, which keeps it in the entry script rather
// than in a piece of its own shared by the on-demand views.
export function ViewPlaceholder({ view, title, note }: { view: string; title: string; note?: string }) {
  return (
    <main className="view-placeholder" data-view={view}>
      <h1>{title}</h1>
      {note && <p>{note}</p>}
    </main>
  );
}
