<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>编辑监测项目</source>
        <translation>Edit the selected item</translation>
    </message>
    <message>
        <source>克隆</source>
        <translation>Clone</translation>
    </message>
    <message>
        <source>以选定项目为样本新建监测项目</source>
        <translation>New item with the settings of the selected one</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除选定监测项目</source>
        <translation>Delete the selected items</translation>
    </message>
    <message>
        <source>开始选定</source>
        <translation>Start Selected</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>开始监测</source>
        <translation>Start monitoring the selected items</translation>
    </message>
    <message>
        <source>停止选定</source>
        <translation>Stop Selected</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>停止监测</source>
        <translation>Stop monitoring the selected items</translation>
    </message>
    <message>
        <source>全部开始</source>
        <translation>Start All</translation>
    </message>
    <message>
        <source>全部停止</source>
        <translation>Stop All</translation>
    </message>
    <message>
        <source>历史/报告(&amp;H)</source>
        <translation>&amp;History/Report</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>报告&amp; 历史</source>
        <translation>Report &amp; history</translation>
    </message>
    <message>
        <source>显示所有监测项目</source>
        <translation>Show All Items</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>电子邮件通知模板</source>
        <translation>Mail Templates</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>&amp;导入配置...</source>
        <translation>&amp;Import Configuration...</translation>
    </message>
    <message>
        <source>&amp;导出配置...</source>
        <translation>&amp;Export Configuration...</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>联系我们(&amp;C)...</source>
        <translation>&amp;Contact Us...</translation>
    </message>
    <message>
        <source>关于(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>退出(&amp;x)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>打开Tamrel监测网站(&amp;O)</source>
        <translation>&amp;Open the Tamrel Website</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>监控项目(&amp;M)</source>
        <translation>&amp;Items</translation>
    </message>
    <message>
        <source>新建(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>监测(&amp;O)</source>
        <translation>&amp;Monitor</translation>
    </message>
    <message>
        <source>历史/报告(&amp;R)</source>
        <translation>History/&amp;Report</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>添加新的监测项目</source>
        <translation>Add a new item</translation>
    </message>
    <message>
        <source>历史/报告</source>
        <translation>History/Report</translation>
    </message>
    <message>
        <source>退出(&amp;E)</source>
        <translation>E&amp;xit</translation>
    </message>
</context>
<context>
    <name>TBaseListVST</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
<context>
    <name>THistoryWorkStrip</name>
    <message>
        <source>中止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Unexpected error</translation>
    </message>
</context>
<context>
    <name>TItemListModel</name>
    <message>
        <source>项目名称</source>
        <translation>Item Name</translation>
    </message>
    <message>
        <source>监测类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>监测对象</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>监测间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>失败 (%)</source>
        <translation>Failed (%)</translation>
    </message>
    <message>
        <source>创建时间</source>
        <translation>Created</translation>
    </message>
</context>
<context>
    <name>TResultListModel</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Time Taken (ms)</source>
        <translation>Time Taken (ms)</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>TStatisticListModel</name>
    <message>
        <source>Monitoring Start:</source>
        <translation>Monitoring Start:</translation>
    </message>
    <message>
        <source>Elapsed Time:</source>
        <translation>Elapsed Time:</translation>
    </message>
    <message>
        <source>Time Taken (Last):</source>
        <translation>Time Taken (Last):</translation>
    </message>
    <message>
        <source>Time Taken (Avg.):</source>
        <translation>Time Taken (Avg.):</translation>
    </message>
    <message>
        <source>Time Taken (Min.):</source>
        <translation>Time Taken (Min.):</translation>
    </message>
    <message>
        <source>Time Taken (Max.):</source>
        <translation>Time Taken (Max.):</translation>
    </message>
    <message>
        <source>Monitoring Times:</source>
        <translation>Monitoring Times:</translation>
    </message>
    <message>
        <source>Failed Times:</source>
        <translation>Failed Times:</translation>
    </message>
    <message>
        <source>Failure Rate:</source>
        <translation>Failure Rate:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>TStatusChart</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TStatusPanelV2</name>
    <message>
        <source>Monitoring Statistic</source>
        <translation>Monitoring Statistic</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Failure Details</source>
        <translation>Failure Details</translation>
    </message>
    <message>
        <source>  Monitor Item Name: %1</source>
        <translation>  Monitor Item Name: %1</translation>
    </message>
</context>
<context>
    <name>TVSTExplorer</name>
    <message>
        <source>Classified by</source>
        <translation>Classified by</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Service Type</source>
        <translation>Service Type</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
</context>
<context>
    <name>TfrmHistory</name>
    <message>
        <source>Building the report...</source>
        <translation>Building the report...</translation>
    </message>
    <message>
        <source>生成HTML报告</source>
        <translation>Save HTML Report</translation>
    </message>
    <message>
        <source>HTML files (*.htm *.html)</source>
        <translation>HTML files (*.htm *.html)</translation>
    </message>
    <message>
        <source>Writing the report...</source>
        <translation>Writing the report...</translation>
    </message>
    <message>
        <source>The report is written to %1. Open it in the browser now?</source>
        <translation>The report is written to %1. Open it in the browser now?</translation>
    </message>
    <message>
        <source>Delete all logs of %1, are you sure?</source>
        <translation>Delete all logs of %1, are you sure?</translation>
    </message>
    <message>
        <source>Emptying the log...</source>
        <translation>Emptying the log...</translation>
    </message>
    <message>
        <source>报告 &amp; 历史</source>
        <translation>Report &amp; History</translation>
    </message>
    <message>
        <source>报告(历史)</source>
        <translation>Report (History)</translation>
    </message>
    <message>
        <source>没有历史数据</source>
        <translation>No history data</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>结束时间:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>生成HTML报告(&amp;G)</source>
        <translation>&amp;Generate HTML Report</translation>
    </message>
    <message>
        <source>删除全部日志(&amp;D)</source>
        <translation>&amp;Delete All Logs</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Reading the log...</source>
        <translation>Reading the log...</translation>
    </message>
    <message>
        <source>Collecting the range...</source>
        <translation>Collecting the range...</translation>
    </message>
    <message numerus="yes">
        <source>%n log line(s) could not be read back and were skipped.</source>
        <translation>
            <numerusform>%n log line could not be read back and was skipped.</numerusform>
            <numerusform>%n log lines could not be read back and were skipped.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: the panel still shows the range before.</source>
        <translation>Cancelled: the panel still shows the range before.</translation>
    </message>
    <message>
        <source>Cancelled: the log is not read. 刷新 reads it again.</source>
        <translation>Cancelled: the log is not read. Refresh reads it again.</translation>
    </message>
</context>
<context>
    <name>ui::Language</name>
    <message>
        <source>The English translation ostravue_en.qm was not found in %1.</source>
        <translation>The English translation ostravue_en.qm was not found in %1.</translation>
    </message>
</context>
<context>
    <name>ui::TAlertPage</name>
    <message>
        <source>恢复提示</source>
        <translation>On recovery</translation>
    </message>
    <message>
        <source>错误提示</source>
        <translation>On failure</translation>
    </message>
    <message>
        <source>恢复提醒(remind when server failed again)</source>
        <translation>Remind when the server fails again</translation>
    </message>
    <message>
        <source>发送邮件到:</source>
        <translation>Send mail to:</translation>
    </message>
    <message>
        <source>邮件模板设置...</source>
        <translation>Mail Templates...</translation>
    </message>
    <message>
        <source>显示气球提示</source>
        <translation>Show a balloon tip</translation>
    </message>
    <message>
        <source>播放声音:</source>
        <translation>Play sound:</translation>
    </message>
    <message>
        <source>声音文件...</source>
        <translation>Sound File...</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>执行程序:</source>
        <translation>Run program:</translation>
    </message>
    <message>
        <source>运行程序:</source>
        <translation>Run program:</translation>
    </message>
    <message>
        <source>程序...</source>
        <translation>Program...</translation>
    </message>
    <message>
        <source>当服务器恢复正常的时候,将执行下面的动作.</source>
        <translation>When the server works again, these actions run.</translation>
    </message>
    <message>
        <source>如果持续失败</source>
        <translation>If it fails</translation>
    </message>
    <message>
        <source>次</source>
        <translation>times in a row</translation>
    </message>
    <message>
        <source>邮件模板: </source>
        <translation>Mail template: </translation>
    </message>
    <message>
        <source>可以参照下面的参数: </source>
        <translation>A program line with arguments, for example: </translation>
    </message>
    <message>
        <source>声音文件</source>
        <translation>Sound File</translation>
    </message>
    <message>
        <source>Sound files (*.wav *.oga *.ogg)</source>
        <translation>Sound files (*.wav *.oga *.ogg)</translation>
    </message>
    <message>
        <source>程序</source>
        <translation>Program</translation>
    </message>
</context>
<context>
    <name>ui::TConnectionStringDialog</name>
    <message>
        <source>测试连接</source>
        <translation>Test Connection</translation>
    </message>
    <message>
        <source>取消测试</source>
        <translation>Cancel Test</translation>
    </message>
    <message>
        <source>建立数据库连接</source>
        <translation>Build Database Connection</translation>
    </message>
    <message>
        <source>驱动程序 / 数据源</source>
        <translation>Drivers / Data Sources</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>连接字符串 (密码不显示):</source>
        <translation>Connection string (password hidden):</translation>
    </message>
    <message>
        <source>连接设置</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>服务器:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>端口:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>数据库:</source>
        <translation>Database:</translation>
    </message>
    <message>
        <source>用户:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>其他属性:</source>
        <translation>Other attributes:</translation>
    </message>
    <message>
        <source>数据库文件 (SQLite) 也填在 &quot;数据库&quot; 中; 其他属性的格式: 名称=值, 以 ; 分隔.</source>
        <translation>A database file (SQLite) also goes into &quot;Database&quot;; other attributes as name=value, separated by ;.</translation>
    </message>
    <message>
        <source>ODBC 驱动程序</source>
        <translation>ODBC Driver</translation>
    </message>
    <message>
        <source>数据源</source>
        <translation>Data Source</translation>
    </message>
    <message>
        <source>Connection succeeded</source>
        <translation>Connection succeeded</translation>
    </message>
    <message>
        <source>Test cancelled</source>
        <translation>Test cancelled</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
</context>
<context>
    <name>ui::TDbItemPage</name>
    <message>
        <source>建立连接</source>
        <translation>Build Connection</translation>
    </message>
    <message>
        <source>连接字符串:</source>
        <translation>Connection string:</translation>
    </message>
    <message>
        <source>SQL 查询 - 可选</source>
        <translation>SQL query (optional)</translation>
    </message>
</context>
<context>
    <name>ui::TDnsItemPage</name>
    <message>
        <source>A - 主机地址</source>
        <translation>A - Host address</translation>
    </message>
    <message>
        <source>NS - 域名服务器</source>
        <translation>NS - Name server</translation>
    </message>
    <message>
        <source>MX - 邮件记录</source>
        <translation>MX - Mail exchange</translation>
    </message>
    <message>
        <source>Name - 别名 </source>
        <translation>Name - Alias</translation>
    </message>
    <message>
        <source>SOA - 权威主机 </source>
        <translation>SOA - Start of authority</translation>
    </message>
    <message>
        <source>PTR - 域名指针</source>
        <translation>PTR - Domain name pointer</translation>
    </message>
    <message>
        <source>HINFO - 主机信息</source>
        <translation>HINFO - Host information</translation>
    </message>
    <message>
        <source>MINFO - 邮箱或邮件列表信息</source>
        <translation>MINFO - Mailbox or mail list information</translation>
    </message>
    <message>
        <source>TXT - 文字字串</source>
        <translation>TXT - Text strings</translation>
    </message>
    <message>
        <source>回答中的记录必须包含下面的关键字 (区分大小写), 例如主机的 IP 地址:</source>
        <translation>A record of the answer must contain this keyword (case-sensitive), e.g. the host&apos;s IP address:</translation>
    </message>
    <message>
        <source>DNS 服务器: </source>
        <translation>DNS server: </translation>
    </message>
    <message>
        <source>域名: </source>
        <translation>Domain name: </translation>
    </message>
    <message>
        <source>域名查询类型: </source>
        <translation>Query type: </translation>
    </message>
    <message>
        <source>连接超时:</source>
        <translation>Connect timeout:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>sec.</translation>
    </message>
</context>
<context>
    <name>ui::TGuardIndicator</name>
    <message>
        <source>Initializing internet connection check</source>
        <translation>Initializing internet connection check</translation>
    </message>
    <message>
        <source>Did not setup internet connection check</source>
        <translation>Did not setup internet connection check</translation>
    </message>
    <message>
        <source>Internet connection error</source>
        <translation>Internet connection error</translation>
    </message>
    <message>
        <source>Internet connection OK</source>
        <translation>Internet connection OK</translation>
    </message>
    <message>
        <source>Internet connection error, all monitoring paused</source>
        <translation>Internet connection error, all monitoring paused</translation>
    </message>
    <message>
        <source>设置...</source>
        <translation>Settings...</translation>
    </message>
</context>
<context>
    <name>ui::THttpItemPage</name>
    <message>
        <source>发送数据...</source>
        <translation>Post Data...</translation>
    </message>
    <message>
        <source>Handle http(s) redirects(302)</source>
        <translation>Follow HTTP(S) redirects (302)</translation>
    </message>
    <message>
        <source>URL 需要身份验证.</source>
        <translation>The URL needs authentication</translation>
    </message>
    <message>
        <source>设置...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Korvane Server Monitor</source>
        <translation>Korvane Server Monitor</translation>
    </message>
    <message>
        <source>忽略证书错误 (ignore certificate errors)</source>
        <translation>Ignore certificate errors</translation>
    </message>
    <message>
        <source>监测 URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>HTTP 方式:</source>
        <translation>HTTP method:</translation>
    </message>
    <message>
        <source>连接超时:</source>
        <translation>Connect timeout:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>sec.</translation>
    </message>
    <message>
        <source>读取超时:</source>
        <translation>Read timeout:</translation>
    </message>
    <message>
        <source>用户代理: </source>
        <translation>User agent: </translation>
    </message>
    <message>
        <source>检查网页内容的关键字 (keywords)</source>
        <translation>Check the page for keywords</translation>
    </message>
</context>
<context>
    <name>ui::TItemTestNow</name>
    <message>
        <source>立即测试</source>
        <translation>Test Now</translation>
    </message>
    <message>
        <source>取消测试</source>
        <translation>Cancel Test</translation>
    </message>
    <message>
        <source>Test cancelled</source>
        <translation>Test cancelled</translation>
    </message>
    <message>
        <source>Testing...</source>
        <translation>Testing...</translation>
    </message>
</context>
<context>
    <name>ui::TLineServiceItemPage</name>
    <message>
        <source>FTP 服务器: </source>
        <translation>FTP server: </translation>
    </message>
    <message>
        <source>登录到 ftp 服务器</source>
        <translation>Log in to the FTP server</translation>
    </message>
    <message>
        <source>SMTP 服务器: </source>
        <translation>SMTP server: </translation>
    </message>
    <message>
        <source>登录到 SMTP 服务器</source>
        <translation>Log in to the SMTP server</translation>
    </message>
    <message>
        <source>POP3 服务器: </source>
        <translation>POP3 server: </translation>
    </message>
    <message>
        <source>登录到 POP3 服务器</source>
        <translation>Log in to the POP3 server</translation>
    </message>
    <message>
        <source>端口:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>连接超时:</source>
        <translation>Connect timeout:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>sec.</translation>
    </message>
    <message>
        <source>读取超时:</source>
        <translation>Read timeout:</translation>
    </message>
    <message>
        <source>用户: </source>
        <translation>User: </translation>
    </message>
    <message>
        <source>密码: </source>
        <translation>Password: </translation>
    </message>
</context>
<context>
    <name>ui::TMessageLog</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>ui::TMessageLogDialog</name>
    <message>
        <source>消息</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ui::TOtherSettingsPage</name>
    <message>
        <source>通过代理连接</source>
        <translation>Connect through the proxy</translation>
    </message>
    <message>
        <source>监测项目的有效期</source>
        <translation>Stop monitoring every day</translation>
    </message>
    <message>
        <source>每天停止监测的时间 (Stop)      从:  </source>
        <translation>From: </translation>
    </message>
    <message>
        <source>到: </source>
        <translation>to: </translation>
    </message>
    <message>
        <source>例子: 14:00 或 2:00pm</source>
        <translation>Example: 14:00 or 2:00pm</translation>
    </message>
    <message>
        <source>显示数据线数量 (Max record shown in realtime chart)</source>
        <translation>Results shown in the live chart:</translation>
    </message>
</context>
<context>
    <name>ui::TPingItemPage</name>
    <message>
        <source>主机: </source>
        <translation>Host: </translation>
    </message>
    <message>
        <source>接收超时:</source>
        <translation>Receive timeout:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>sec.</translation>
    </message>
</context>
<context>
    <name>ui::TfrmAuthSetting</name>
    <message>
        <source>认证设置</source>
        <translation>Authentication</translation>
    </message>
    <message>
        <source>用户: </source>
        <translation>User: </translation>
    </message>
    <message>
        <source>密码: </source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>设置验证HTTP的用户名和密码</source>
        <translation>User name and password for HTTP authentication</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ui::TfrmContentCheckSetting</name>
    <message>
        <source>应包含关键字:</source>
        <translation>Must contain:</translation>
    </message>
    <message>
        <source>不应包含关键字:</source>
        <translation>Must not contain:</translation>
    </message>
    <message>
        <source>设置网页检查内容</source>
        <translation>Page Content Check</translation>
    </message>
    <message>
        <source>请在下面设置网页检查内容</source>
        <translation>Keywords the page is checked for:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ui::TfrmEditItem</name>
    <message>
        <source>HTTP Monitoring Item</source>
        <translation>HTTP Monitoring Item</translation>
    </message>
    <message>
        <source>HTTP Monitoring</source>
        <translation>HTTP Monitoring</translation>
    </message>
    <message>
        <source>HTTPS Monitoring Item</source>
        <translation>HTTPS Monitoring Item</translation>
    </message>
    <message>
        <source>HTTPS Monitoring</source>
        <translation>HTTPS Monitoring</translation>
    </message>
    <message>
        <source>FTP Monitoring Item</source>
        <translation>FTP Monitoring Item</translation>
    </message>
    <message>
        <source>FTP 监测</source>
        <translation>FTP Monitoring</translation>
    </message>
    <message>
        <source>SMTP Monitoring Item</source>
        <translation>SMTP Monitoring Item</translation>
    </message>
    <message>
        <source>SMTP 监测</source>
        <translation>SMTP Monitoring</translation>
    </message>
    <message>
        <source>POP3 Monitoring Item</source>
        <translation>POP3 Monitoring Item</translation>
    </message>
    <message>
        <source>POP3 监测</source>
        <translation>POP3 Monitoring</translation>
    </message>
    <message>
        <source>PING Monitoring Item</source>
        <translation>PING Monitoring Item</translation>
    </message>
    <message>
        <source>PING</source>
        <translation>PING</translation>
    </message>
    <message>
        <source>DNS Monitoring Item</source>
        <translation>DNS Monitoring Item</translation>
    </message>
    <message>
        <source>DNS 监测</source>
        <translation>DNS Monitoring</translation>
    </message>
    <message>
        <source>Database Monitoring Item</source>
        <translation>Database Monitoring Item</translation>
    </message>
    <message>
        <source>Database 监测</source>
        <translation>Database Monitoring</translation>
    </message>
    <message>
        <source>软件启动后,立即监测该项目</source>
        <translation>Start monitoring this item when the program starts</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>恢复通知</source>
        <translation>Recovery Alerts</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>Other Settings</translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Item name:</translation>
    </message>
    <message>
        <source>监测间隔时间:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>秒.</source>
        <translation>sec.</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Please enter the Monitoring Item Name</source>
        <translation>Please enter the Monitoring Item Name</translation>
    </message>
    <message>
        <source>The Monitoring Item Name must not contain / or \</source>
        <translation>The Monitoring Item Name must not contain / or \</translation>
    </message>
    <message>
        <source>A Monitoring Item named &quot;%1&quot; already exists. Please choose another name.</source>
        <translation>A Monitoring Item named &quot;%1&quot; already exists. Please choose another name.</translation>
    </message>
</context>
<context>
    <name>ui::TfrmMailTemplate</name>
    <message>
        <source>电子邮件通知模板</source>
        <translation>Mail Templates</translation>
    </message>
    <message>
        <source>邮件模板</source>
        <translation>Mail templates</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>新建(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>修改(&amp;M)</source>
        <translation>&amp;Modify</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>电子邮件模板详细</source>
        <translation>Template details</translation>
    </message>
    <message>
        <source>邮件主题: </source>
        <translation>Subject: </translation>
    </message>
    <message>
        <source>邮件内容:</source>
        <translation>Body:</translation>
    </message>
    <message>
        <source>Delete Mail Template: %1, are you sure?</source>
        <translation>Delete Mail Template: %1, are you sure?</translation>
    </message>
</context>
<context>
    <name>ui::TfrmMain</name>
    <message>
        <source>Backup File (*.bak)</source>
        <translation>Backup File (*.bak)</translation>
    </message>
    <message>
        <source>导出配置</source>
        <translation>Export Configuration</translation>
    </message>
    <message>
        <source>导入配置</source>
        <translation>Import Configuration</translation>
    </message>
    <message>
        <source>Backup %1 holds no items, no options and no templates. Import it anyway?</source>
        <translation>Backup %1 holds no items, no options and no templates. Import it anyway?</translation>
    </message>
    <message>
        <source>Import complete.</source>
        <translation>Import complete.</translation>
    </message>
    <message>
        <source>Please select a Monitoring Item to clone</source>
        <translation>Please select a Monitoring Item to clone</translation>
    </message>
    <message>
        <source>Please select a Monitoring Item before editing</source>
        <translation>Please select a Monitoring Item before editing</translation>
    </message>
    <message>
        <source>Please select a Monitoring Item to delete</source>
        <translation>Please select a Monitoring Item to delete</translation>
    </message>
    <message>
        <source>Delete selected Monitoring Items, are you sure?</source>
        <translation>Delete selected Monitoring Items, are you sure?</translation>
    </message>
    <message>
        <source>Please select Monitoring Items to start</source>
        <translation>Please select Monitoring Items to start</translation>
    </message>
    <message>
        <source>Please select Monitoring Items to stop</source>
        <translation>Please select Monitoring Items to stop</translation>
    </message>
    <message>
        <source>Please select a Monitoring Item</source>
        <translation>Please select a Monitoring Item</translation>
    </message>
    <message>
        <source>Log file %1 does not exist!</source>
        <translation>Log file %1 does not exist!</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact Us</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Ostravue&lt;/b&gt; 由它的开发者和用户共同维护。&lt;/p&gt;&lt;p&gt;问题、建议和补丁请提交到项目的问题列表；报告问题时，请写明 Ostravue 的版本、监测项目的类型，并附上“工具”菜单中“消息”里的相关内容（其中不含密码）。&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Ostravue&lt;/b&gt; is maintained by its developers and users.&lt;/p&gt;&lt;p&gt;Please send questions, suggestions and patches to the project&apos;s issue list. When you report a problem, give the version of Ostravue and the type of the item, and attach what Tools → Messages shows about it (it holds no passwords).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>关于 Ostravue</source>
        <translation>About Ostravue</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Ostravue %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;服务监测程序：按各自的间隔检查 HTTP、HTTPS、FTP、SMTP、POP3、PING、DNS 和数据库服务，记录每次结果，并在失败和恢复时发送邮件、播放声音或运行程序。&lt;/p&gt;&lt;p&gt;基于 Qt %2。&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Ostravue %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A service monitor: checks HTTP, HTTPS, FTP, SMTP, POP3, PING, DNS and database services, each at its own interval, logs every result, and on failure and recovery sends mail, plays a sound or runs a program.&lt;/p&gt;&lt;p&gt;Built with Qt %2.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
</context>
<context>
    <name>ui::TfrmNewTemplate</name>
    <message>
        <source>邮件模板编辑</source>
        <translation>Edit Mail Template</translation>
    </message>
    <message>
        <source>添加到邮件主题中</source>
        <translation>Add to Subject</translation>
    </message>
    <message>
        <source>添加到邮件内容中</source>
        <translation>Add to Body</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>可变细节</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>邮件模板名称:</source>
        <translation>Template name:</translation>
    </message>
    <message>
        <source>邮件主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>邮件内容</source>
        <translation>Body</translation>
    </message>
    <message>
        <source>下面是一个邮件变量名单，请选取需要的变量值。 </source>
        <translation>The variables a mail can hold; pick the ones you need.</translation>
    </message>
    <message>
        <source>选择一个变量，它添加到邮件主题或邮件内容中 </source>
        <translation>Select a variable to add it to the subject or the body.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Please select a variable</source>
        <translation>Please select a variable</translation>
    </message>
    <message>
        <source>Please fill the Template Name</source>
        <translation>Please fill the Template Name</translation>
    </message>
</context>
<context>
    <name>ui::TfrmOption</name>
    <message>
        <source>设置</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>SMTP 设置</source>
        <translation>SMTP</translation>
    </message>
    <message>
        <source>代理</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>定时邮件</source>
        <translation>Scheduled Mail</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>我的 SMTP 服务器需要身份验证</source>
        <translation>My SMTP server requires authentication</translation>
    </message>
    <message>
        <source>这个服务器需要 SSL</source>
        <translation>This server requires SSL</translation>
    </message>
    <message>
        <source>发送电子邮件来测试 SMTP 设置</source>
        <translation>Send a mail to test the SMTP settings</translation>
    </message>
    <message>
        <source>SMTP 服务器:</source>
        <translation>SMTP server:</translation>
    </message>
    <message>
        <source>Email 地址:</source>
        <translation>Email address:</translation>
    </message>
    <message>
        <source>用户:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>SMTP 端口: </source>
        <translation>SMTP port: </translation>
    </message>
    <message>
        <source>以下设置用于发送电子邮件通知。</source>
        <translation>These settings send the mail alerts.</translation>
    </message>
    <message>
        <source>到: </source>
        <translation>To: </translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>No Proxy</translation>
    </message>
    <message>
        <source>Socks4 Proxy</source>
        <translation>Socks4 Proxy</translation>
    </message>
    <message>
        <source>Socks4A Proxy</source>
        <translation>Socks4A Proxy</translation>
    </message>
    <message>
        <source>Socks5 Proxy</source>
        <translation>Socks5 Proxy</translation>
    </message>
    <message>
        <source>HTTP Proxy</source>
        <translation>HTTP Proxy</translation>
    </message>
    <message>
        <source>代理类型: </source>
        <translation>Proxy type: </translation>
    </message>
    <message>
        <source>IP 地址: </source>
        <translation>Address: </translation>
    </message>
    <message>
        <source>端口:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>用户: </source>
        <translation>User: </translation>
    </message>
    <message>
        <source>密码: </source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>定时发送电子邮件</source>
        <translation>Send a mail at intervals</translation>
    </message>
    <message>
        <source>发送到: </source>
        <translation>Send to: </translation>
    </message>
    <message>
        <source>主题: </source>
        <translation>Subject: </translation>
    </message>
    <message>
        <source>分钟 </source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>间隔时间: </source>
        <translation>Interval: </translation>
    </message>
    <message>
        <source>本程序可以定时发送一封电子邮件，表示它运行正常。</source>
        <translation>Ostravue can send a mail at intervals to show that it is running.</translation>
    </message>
    <message>
        <source>检查互联网连接</source>
        <translation>Check the internet connection</translation>
    </message>
    <message>
        <source>如果两个网址均无法连接,则停止监控</source>
        <translation>Pause monitoring when neither address answers</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>请输入两个可靠的网址，用来检查本机的互联网连接是否正常。</source>
        <translation>Two reliable addresses that show whether this computer&apos;s internet connection works.</translation>
    </message>
    <message>
        <source>点击关闭,则缩小到系统托盘中</source>
        <translation>Closing the window hides it in the system tray</translation>
    </message>
    <message>
        <source>在 HTML 报告中包含失败细节</source>
        <translation>Include failure details in the HTML report</translation>
    </message>
    <message>
        <source>The SMTP port &apos;%1&apos; is not a port number (1 to 65535)</source>
        <translation>The SMTP port &apos;%1&apos; is not a port number (1 to 65535)</translation>
    </message>
    <message>
        <source>The proxy port &apos;%1&apos; is not a port number (1 to 65535)</source>
        <translation>The proxy port &apos;%1&apos; is not a port number (1 to 65535)</translation>
    </message>
    <message>
        <source>server %1, port %2</source>
        <translation>server %1, port %2</translation>
    </message>
    <message>
        <source>Sending...</source>
        <translation>Sending...</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Test email sent through %1. Please check your mailbox.</source>
        <translation>Test email sent through %1. Please check your mailbox.</translation>
    </message>
    <message>
        <source>Test email through %1 failed: %2</source>
        <translation>Test email through %1 failed: %2</translation>
    </message>
</context>
<context>
    <name>ui::TfrmPostSetting</name>
    <message>
        <source>数据发送设置</source>
        <translation>Post Data</translation>
    </message>
    <message>
        <source>在下面定义数据. 数据格式: PostName=PostData, 每条一行.</source>
        <translation>The data to post, one PostName=PostData per line.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
