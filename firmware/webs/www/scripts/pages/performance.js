// A number that is refused gives way to the stored one; the complaint stays beside it.
field("beacon").form.addEventListener("submit", () => {
    for (const input of all("[aria-invalid]")) input.value = input.defaultValue;
});
