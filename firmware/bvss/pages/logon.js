// The parental logon forms post the password's digest, never the password.
function md5_user() {
    const password = document.forms.myForm.elements.passwd;
    password.value = calcMD5(password.value);
    return true;
}
