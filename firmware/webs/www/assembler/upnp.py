"""The UPnP descriptions: an Internet gateway device and its three services."""

SCHEMA = "urn:schemas-upnp-org"
MAPPING_KEY = "RemoteHost ExternalPort PortMappingProtocol"
MAPPING = (
    "InternalPort InternalClient PortMappingEnabled PortMappingDescription PortMappingLeaseDuration"
)

# An argument is named "New" and its state variable, except for these.
ARGUMENT_NAMES = {
    "PortMappingProtocol": "Protocol",
    "PortMappingEnabled": "Enabled",
    "PortMappingLeaseDuration": "LeaseDuration",
    "PortMappingNumberOfEntries": "PortMappingIndex",
}

# Every other state variable is a string.
DATA_TYPES = {
    "boolean": "PortMappingEnabled RSIPAvailable NATEnabled",
    "ui2": "ExternalPort InternalPort PortMappingNumberOfEntries",
    "ui4": "Uptime PortMappingLeaseDuration Layer1UpstreamMaxBitRate Layer1DownstreamMaxBitRate",
}
EVENTED = """DefaultConnectionService PhysicalLinkStatus PossibleConnectionTypes ConnectionStatus
    ExternalIPAddress PortMappingNumberOfEntries""".split()

# Service -> action -> the state variables that go in, and those that come out.
SERVICES = {
    "Layer3Forwarding": {
        "SetDefaultConnectionService": ("DefaultConnectionService", ""),
        "GetDefaultConnectionService": ("", "DefaultConnectionService"),
    },
    "WANCommonInterfaceConfig": {
        "GetCommonLinkProperties": (
            "",
            "WANAccessType Layer1UpstreamMaxBitRate Layer1DownstreamMaxBitRate PhysicalLinkStatus",
        ),
    },
    "WANIPConnection": {
        "SetConnectionType": ("ConnectionType", ""),
        "GetConnectionTypeInfo": ("", "ConnectionType PossibleConnectionTypes"),
        "RequestConnection": ("", ""),
        "ForceTermination": ("", ""),
        "GetStatusInfo": ("", "ConnectionStatus LastConnectionError Uptime"),
        "GetNATRSIPStatus": ("", "RSIPAvailable NATEnabled"),
        "GetGenericPortMappingEntry": ("PortMappingNumberOfEntries", f"{MAPPING_KEY} {MAPPING}"),
        "GetSpecificPortMappingEntry": (MAPPING_KEY, MAPPING),
        "AddPortMapping": (f"{MAPPING_KEY} {MAPPING}", ""),
        "DeletePortMapping": (MAPPING_KEY, ""),
        "GetExternalIPAddress": ("", "ExternalIPAddress"),
    },
}

# Each device holds the next: its type, its service and that service's identifier.
DEVICES = [
    ("InternetGatewayDevice", "Layer3Forwarding", "L3Forwarding1"),
    ("WANDevice", "WANCommonInterfaceConfig", "WANCommonIFC1"),
    ("WANConnectionDevice", "WANIPConnection", "WANIPConn1"),
]


def elements(**children):
    return "".join(f"<{name}>{value}</{name}>" for name, value in children.items() if value != "")


def document(root, kind, content):
    version = elements(specVersion=elements(major=1, minor=0))
    return (
        f'<?xml version="1.0"?>\n<{root} xmlns="{SCHEMA}:{kind}-1-0">{version}{content}</{root}>\n'
    )


def arguments(variables, direction):
    def argument(variable):
        name = f"New{ARGUMENT_NAMES.get(variable, variable)}"
        return elements(name=name, direction=direction, relatedStateVariable=variable)

    return "".join(elements(argument=argument(variable)) for variable in variables.split())


def state_variable(name):
    data_type = next(
        (kind for kind, names in DATA_TYPES.items() if name in names.split()), "string"
    )
    events = "yes" if name in EVENTED else "no"
    content = elements(name=name, dataType=data_type)
    return f'<stateVariable sendEvents="{events}">{content}</stateVariable>'


def service_description(actions):
    action_list, variables = "", {}
    for name, (inputs, outputs) in actions.items():
        listed = arguments(inputs, "in") + arguments(outputs, "out")
        action_list += elements(action=elements(name=name, argumentList=listed))
        variables |= dict.fromkeys(f"{inputs} {outputs}".split())
    state = "".join(map(state_variable, variables))
    return document("scpd", "service", elements(actionList=action_list, serviceStateTable=state))


def device(depth):
    if depth == len(DEVICES):
        return ""
    kind, service, identifier = DEVICES[depth]
    entry = elements(
        serviceType=f"{SCHEMA}:service:{service}:1",
        serviceId=f"urn:upnp-org:serviceId:{identifier}",
        SCPDURL=f"/{service.lower()}.xml",
        controlURL=f"/upnp/control/{identifier}",
        eventSubURL=f"/upnp/event/{identifier}",
    )
    content = elements(
        deviceType=f"{SCHEMA}:device:{kind}:1",
        friendlyName="Kestrin QM7",
        manufacturer="Kestrin",
        modelName="QM7",
        UDN=f"uuid:5b1d7c40-62e3-4a9f-8c17-4b514d37000{depth}",
        serviceList=elements(service=entry),
        deviceList=device(depth + 1),
    )
    return elements(device=content)


def descriptions():
    files = {
        f"{name.lower()}.xml": service_description(actions) for name, actions in SERVICES.items()
    }
    return files | {"igd.xml": document("root", "device", device(0))}
