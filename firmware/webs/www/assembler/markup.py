"""HTML elements and the markers that the router's template engine replaces.

The engine also rewrites form tags by their first "name=" and "value=", and looks no further than
the next ">": a marker may stand in an attribute, but never in an input, select or option tag.
"""


def tag(element, *children, **attributes):
    """`cls` is the class; `t`, `check` and the like become the data- attributes of public.js."""
    start = element
    for name, value in attributes.items():
        if value is None or value is False:
            continue
        name = html_name(name)
        start += f" {name}" if value is True else f' {name}="{value}"'
    if element in ("img", "input"):
        return f"<{start}>"
    return f"<{start}>{''.join(children)}</{element}>"


def html_name(name):
    if name in ("t", "aria", "check", "optional", "when", "confirm", "busy", "format"):
        return f"data-{name}"
    return {"cls": "class", "for_": "for"}.get(name, name.replace("_", "-"))


def say(element, key, **attributes):
    """An element that shows the text `key` in the router's language."""
    return tag(element, t=key, **attributes)


def insert(name):
    return f"<!-- insert name={name} -->"


def repeat(name):
    return f"<!-- repeat name={name} -->"


def filled_input(kind, name, **attributes):
    """An input whose value the engine supplies, quotes included."""
    return tag("input", type=kind, name=name, **attributes)[:-1] + " value=>"


def hidden(*names):
    return "".join(filled_input("hidden", name) for name in names)


def entry_name():
    """Where a list page's script puts the name of the entry that a row's number stands for."""
    return filled_input("hidden", "entry")


def script_arrays(arrays, *lists):
    """Declares the script arrays that the rows of the given list markers assign to."""
    declarations = ",".join(f"{array}=[]" for array in arrays)
    return tag("script", f"var {declarations};\n", *map(repeat, lists))
