<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>About</name>
    <message>
        <source>A data crawler for ecommerce platform</source>
        <translation>一款电商平台数据采集工具</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Licence: %1. This program comes with no warranty; it is free software, and you may share and change it under the terms of the licence.</source>
        <translation>许可证:%1。本程序不提供任何担保;它是自由软件,您可以按照许可证的条款分享和修改它。</translation>
    </message>
    <message>
        <source>Built with</source>
        <translation>使用的库</translation>
    </message>
</context>
<context>
    <name>Browser</name>
    <message>
        <source>Browser</source>
        <translation>浏览器</translation>
    </message>
</context>
<context>
    <name>CipherDriver</name>
    <message>
        <source>Error opening database</source>
        <translation>打开数据库出错</translation>
    </message>
    <message>
        <source>Database is not open</source>
        <translation>数据库未打开</translation>
    </message>
    <message>
        <source>Unable to begin transaction</source>
        <translation>无法开始事务</translation>
    </message>
    <message>
        <source>Unable to commit transaction</source>
        <translation>无法提交事务</translation>
    </message>
    <message>
        <source>Unable to roll back transaction</source>
        <translation>无法回滚事务</translation>
    </message>
    <message>
        <source>Unable to prepare statement</source>
        <translation>无法准备语句</translation>
    </message>
    <message>
        <source>Empty statement</source>
        <translation>空语句</translation>
    </message>
    <message>
        <source>Unable to execute multiple statements at a time</source>
        <translation>无法一次执行多条语句</translation>
    </message>
    <message>
        <source>Unable to bind parameters</source>
        <translation>无法绑定参数</translation>
    </message>
    <message>
        <source>Parameter count mismatch</source>
        <translation>参数个数不匹配</translation>
    </message>
    <message>
        <source>Unsupported value type %1</source>
        <translation>不支持的值类型 %1</translation>
    </message>
    <message>
        <source>Unable to execute statement</source>
        <translation>无法执行语句</translation>
    </message>
    <message>
        <source>No prepared statement</source>
        <translation>没有已准备的语句</translation>
    </message>
    <message>
        <source>Unable to fetch row</source>
        <translation>无法读取行</translation>
    </message>
</context>
<context>
    <name>DataExport</name>
    <message>
        <source>the folder cannot be written (%1)</source>
        <translation>无法写入该文件夹 (%1)</translation>
    </message>
    <message>
        <source>the finished workbook cannot replace the file</source>
        <translation>完成的工作簿无法替换该文件</translation>
    </message>
    <message>
        <source>%1 rows do not fit, this kind of workbook holds at most %2 rows</source>
        <translation>%1 行无法容纳，此类工作簿最多容纳 %2 行</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>Update Table Requests failed!</source>
        <translation>更新请求表失败!</translation>
    </message>
    <message>
        <source>Connect to database failed!</source>
        <translation>连接数据库失败!</translation>
    </message>
    <message>
        <source>Error database password!</source>
        <translation>数据库密码错误!</translation>
    </message>
    <message>
        <source>Save task failed!</source>
        <translation>保存任务失败!</translation>
    </message>
    <message>
        <source>Save request failed!</source>
        <translation>保存请求失败!</translation>
    </message>
    <message>
        <source>Save image info failed!</source>
        <translation>保存图片信息失败!</translation>
    </message>
    <message>
        <source>Update image failed!</source>
        <translation>更新图片失败!</translation>
    </message>
    <message>
        <source>Update request failed!</source>
        <translation>更新请求失败!</translation>
    </message>
    <message>
        <source>Update task failed!</source>
        <translation>更新任务失败!</translation>
    </message>
    <message>
        <source>Create Search Index failed!</source>
        <translation>创建搜索索引失败!</translation>
    </message>
    <message>
        <source>Create Bestseller Index failed!</source>
        <translation>创建畅销榜索引失败!</translation>
    </message>
    <message>
        <source>Save storefront session failed!</source>
        <translation>保存店铺会话失败!</translation>
    </message>
    <message>
        <source>Remove storefront session failed!</source>
        <translation>删除店铺会话失败!</translation>
    </message>
    <message>
        <source>Save secret failed!</source>
        <translation>保存密钥失败!</translation>
    </message>
    <message>
        <source>Update Table Tasks failed!</source>
        <translation>更新任务表失败!</translation>
    </message>
    <message>
        <source>Update Table Product failed!</source>
        <translation>更新商品表失败!</translation>
    </message>
    <message>
        <source>Create Product Index failed!</source>
        <translation>创建商品索引失败!</translation>
    </message>
    <message>
        <source>Create Table Product History failed!</source>
        <translation>创建商品历史表失败!</translation>
    </message>
    <message>
        <source>Create Product History Index failed!</source>
        <translation>创建商品历史索引失败!</translation>
    </message>
    <message>
        <source>Update Table Delivery Place failed!</source>
        <translation>更新配送地点列失败!</translation>
    </message>
    <message>
        <source>Update Table Advertisement failed!</source>
        <translation>更新广告表失败!</translation>
    </message>
    <message>
        <source>Update Table Reviews failed!</source>
        <translation>更新评论表失败!</translation>
    </message>
    <message>
        <source>Create Table Trash failed!</source>
        <translation>创建回收站表失败!</translation>
    </message>
    <message>
        <source>Update Table Product Fields failed!</source>
        <translation>更新商品字段表失败!</translation>
    </message>
</context>
<context>
    <name>DeliveryPlace</name>
    <message>
        <source>the storefront&apos;s page has no location picker to ask with</source>
        <translation>站点页面没有可用于请求的位置选择器</translation>
    </message>
    <message>
        <source>Apply delivery place</source>
        <translation>应用配送地点</translation>
    </message>
    <message>
        <source>Storefront</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>地点</translation>
    </message>
    <message>
        <source>Check delivery place</source>
        <translation>检查配送地点</translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation>任务ID</translation>
    </message>
    <message>
        <source>Delivery</source>
        <translation>配送</translation>
    </message>
    <message>
        <source>none shown</source>
        <translation>未显示</translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation>所选</translation>
    </message>
    <message>
        <source>the page does not show the place chosen for its storefront</source>
        <translation>页面未显示为该站点所选的配送地点</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Incorrect ASIN! An ASIN has 10 letters or digits.</source>
        <translation>ASIN 不正确! ASIN 由 10 个字母或数字组成。</translation>
    </message>
    <message>
        <source>the storefront no longer serves questions pages for this product</source>
        <translation>店铺已不再提供该商品的问答页面</translation>
    </message>
    <message>
        <source>the page could not be parsed</source>
        <translation>页面无法解析</translation>
    </message>
    <message>
        <source>invalid URL</source>
        <translation>URL 无效</translation>
    </message>
    <message>
        <source>the page loader got no page</source>
        <translation>页面加载器未取得页面</translation>
    </message>
    <message>
        <source>no window to load the page in</source>
        <translation>没有可加载页面的窗口</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation>任务ID</translation>
    </message>
    <message>
        <source>Create request failed!</source>
        <translation>创建请求失败!</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>任务</translation>
    </message>
    <message>
        <source>query task info failed</source>
        <translation>查询任务信息失败</translation>
    </message>
    <message>
        <source>Create directory %1 failed!</source>
        <translation>创建目录 %1 失败!</translation>
    </message>
    <message>
        <source>Open cache file failed!</source>
        <translation>打开缓存文件失败!</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>请求</translation>
    </message>
    <message>
        <source>RequestID</source>
        <translation>请求ID</translation>
    </message>
    <message>
        <source>StatusCode</source>
        <translation>状态码</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Retry Count</source>
        <translation>重试次数</translation>
    </message>
    <message>
        <source>Start Task failed!</source>
        <translation>启动任务失败!</translation>
    </message>
    <message>
        <source>Load pendding tasks failed!</source>
        <translation>加载待处理任务失败!</translation>
    </message>
    <message>
        <source>Load unfinished requests failed!</source>
        <translation>加载未完成请求失败!</translation>
    </message>
    <message>
        <source>Query Task : %1 info failed!</source>
        <translation>查询任务 : %1 信息失败!</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>已删除</translation>
    </message>
    <message>
        <source>Parse Failed</source>
        <translation>解析失败</translation>
    </message>
    <message>
        <source>Download Failed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>下载中</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>已下载</translation>
    </message>
    <message>
        <source>Parsing</source>
        <translation>解析中</translation>
    </message>
    <message>
        <source>Parsed</source>
        <translation>已解析</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Bestseller</source>
        <translation>畅销榜</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>商品</translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation>广告</translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>问答</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Input keywords or type a search URL</source>
        <translation>输入关键词或搜索页 URL</translation>
    </message>
    <message>
        <source>Input bestseller URL</source>
        <translation>输入畅销榜 URL</translation>
    </message>
    <message>
        <source>Input ASIN or product URL</source>
        <translation>输入 ASIN 或商品 URL</translation>
    </message>
    <message>
        <source>Input ASIN or reviews URL</source>
        <translation>输入 ASIN 或评论 URL</translation>
    </message>
    <message>
        <source>Input ASIN or questions URL</source>
        <translation>输入 ASIN 或问答 URL</translation>
    </message>
    <message>
        <source>Incorrect Search URL!</source>
        <translation>搜索 URL 不正确!</translation>
    </message>
    <message>
        <source>Incorrect Bestseller URL!</source>
        <translation>畅销榜 URL 不正确!</translation>
    </message>
    <message>
        <source>Incorrect Product URL!</source>
        <translation>商品 URL 不正确!</translation>
    </message>
    <message>
        <source>Incorrect Reviews URL!</source>
        <translation>评论 URL 不正确!</translation>
    </message>
    <message>
        <source>Incorrect Questions URL!</source>
        <translation>问答 URL 不正确!</translation>
    </message>
    <message>
        <source>Unknown storefront! The URL is on %1.</source>
        <translation>未知站点! 该 URL 位于 %1。</translation>
    </message>
    <message>
        <source>the URL is on %1: the task uses %2</source>
        <translation>该 URL 位于 %1: 任务使用 %2</translation>
    </message>
    <message>
        <source>Unknown storefront! The URL names no host.</source>
        <translation>未知站点! 该 URL 没有主机名。</translation>
    </message>
    <message>
        <source>Set request status</source>
        <translation>设置请求状态</translation>
    </message>
    <message>
        <source>Set task status</source>
        <translation>设置任务状态</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>New Status</source>
        <translation>新状态</translation>
    </message>
    <message>
        <source>the page arrived cut short</source>
        <translation>页面传输不完整</translation>
    </message>
    <message>
        <source>Unknown charset, the page is read as UTF-8</source>
        <translation>未知字符集，页面按 UTF-8 读取</translation>
    </message>
    <message>
        <source>Charset</source>
        <translation>字符集</translation>
    </message>
    <message>
        <source>the storefront answered an error page</source>
        <translation>店铺返回了错误页面</translation>
    </message>
    <message>
        <source>the page does not exist</source>
        <translation>页面不存在</translation>
    </message>
    <message>
        <source>the storefront stopped sending the page</source>
        <translation>店铺停止发送页面</translation>
    </message>
    <message>
        <source>the storefront took too long to answer</source>
        <translation>店铺响应时间过长</translation>
    </message>
    <message>
        <source>the page is larger than %1 MiB</source>
        <translation>页面大于 %1 MiB</translation>
    </message>
    <message>
        <source>the program ended during its download</source>
        <translation>程序在下载期间结束</translation>
    </message>
    <message>
        <source>the download was interrupted twice; press Start to try it again</source>
        <translation>下载已两次被中断;请按开始重试</translation>
    </message>
    <message>
        <source>the proxy settings name no host or no port; nothing is downloaded until they do</source>
        <translation>代理设置缺少主机或端口；在设置好之前不会下载任何内容</translation>
    </message>
    <message>
        <source>the page&apos;s script did not finish</source>
        <translation>页面的脚本没有结束</translation>
    </message>
    <message>
        <source>the page&apos;s render process ended</source>
        <translation>页面的渲染进程已结束</translation>
    </message>
    <message>
        <source>the proxy refused the user and password</source>
        <translation>代理拒绝了用户名和密码</translation>
    </message>
    <message>
        <source>the web engine cannot send a user and password to a SOCKS5 proxy</source>
        <translation>网页引擎无法向 SOCKS5 代理发送用户名和密码</translation>
    </message>
    <message>
        <source>the page&apos;s address is not allowed</source>
        <translation>页面的地址不被允许</translation>
    </message>
    <message>
        <source>the storefront&apos;s address was not found (DNS)</source>
        <translation>找不到店铺的地址 (DNS)</translation>
    </message>
    <message>
        <source>the storefront refused the connection</source>
        <translation>店铺拒绝了连接</translation>
    </message>
    <message>
        <source>the storefront closed the connection</source>
        <translation>店铺关闭了连接</translation>
    </message>
    <message>
        <source>the secure connection failed (TLS): %1</source>
        <translation>安全连接失败 (TLS)：%1</translation>
    </message>
    <message>
        <source>the proxy refused the connection</source>
        <translation>代理拒绝了连接</translation>
    </message>
    <message>
        <source>the proxy closed the connection</source>
        <translation>代理关闭了连接</translation>
    </message>
    <message>
        <source>the proxy&apos;s address was not found (DNS)</source>
        <translation>找不到代理的地址 (DNS)</translation>
    </message>
    <message>
        <source>the proxy did not answer in time</source>
        <translation>代理未及时应答</translation>
    </message>
    <message>
        <source>the storefront sent the page elsewhere (HTTP %1): %2</source>
        <translation>店铺把页面转到了别处 (HTTP %1)：%2</translation>
    </message>
</context>
<context>
    <name>ExcelExport</name>
    <message>
        <source>an Excel 97-2003 sheet holds at most %1 rows</source>
        <translation>Excel 97-2003 工作表最多容纳 %1 行</translation>
    </message>
    <message>
        <source>an Excel 97-2003 sheet holds at most %1 columns</source>
        <translation>Excel 97-2003 工作表最多容纳 %1 列</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>无法写入文件</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>这不是一个文件</translation>
    </message>
    <message>
        <source>an existing Excel 97-2003 workbook cannot be updated; choose a new file name or an .xlsx workbook</source>
        <translation>无法更新已有的 Excel 97-2003 工作簿; 请选择新的文件名或 .xlsx 工作簿</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>文件为只读</translation>
    </message>
    <message>
        <source>the folder cannot be written (%1)</source>
        <translation>无法写入文件夹 (%1)</translation>
    </message>
    <message>
        <source>%1 rows do not fit, this kind of workbook holds at most %2 rows</source>
        <translation>%1 行放不下, 此类工作簿最多容纳 %2 行</translation>
    </message>
    <message>
        <source>the finished workbook cannot replace the file</source>
        <translation>完成的工作簿无法替换原文件</translation>
    </message>
    <message>
        <source>it is not an Excel workbook (no workbook part)</source>
        <translation>这不是 Excel 工作簿 (缺少工作簿部分)</translation>
    </message>
    <message>
        <source>its first sheet cannot be found</source>
        <translation>找不到第一个工作表</translation>
    </message>
    <message>
        <source>its first sheet has no cell data</source>
        <translation>第一个工作表没有单元格数据</translation>
    </message>
    <message>
        <source>it is not an Excel workbook (.xlsx)</source>
        <translation>这不是 Excel 工作簿 (.xlsx)</translation>
    </message>
    <message>
        <source>its first sheet cannot be read</source>
        <translation>无法读取第一个工作表</translation>
    </message>
    <message>
        <source>the workbook would be larger than 4 GB</source>
        <translation>工作簿将超过 4 GB</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>:/help/manual.html</source>
        <comment>resource of the manual in this language</comment>
        <translation>:/help/manual_zh_CN.html</translation>
    </message>
    <message>
        <source>The manual is missing from this copy of the program.</source>
        <translation>本程序副本中缺少使用手册。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>History of %1</source>
        <translation>%1 的历史</translation>
    </message>
    <message>
        <source>No price, rating or rank is stored for this ASIN</source>
        <translation>此 ASIN 没有存储价格、评分或排名</translation>
    </message>
    <message numerus="yes">
        <source>%1 points from %2 stored rows</source>
        <translation>
            <numerusform>%1 个数据点，来自 %2 条存储记录</numerusform>
        </translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>数值</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>No point to export</source>
        <translation>没有可导出的数据点</translation>
    </message>
    <message>
        <source>Export History</source>
        <translation>导出历史</translation>
    </message>
    <message>
        <source>CSV(*.csv)</source>
        <translation>CSV(*.csv)</translation>
    </message>
    <message>
        <source>Exported %1 points to %2</source>
        <translation>已导出 %1 个数据点到 %2</translation>
    </message>
</context>
<context>
    <name>HistoryMenu</name>
    <message>
        <source>Get history failed!</source>
        <translation>获取历史失败!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
</context>
<context>
    <name>HistoryPoints</name>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>List Price</source>
        <translation>标价</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>评分</translation>
    </message>
    <message>
        <source>Rating Count</source>
        <translation>评分数</translation>
    </message>
    <message>
        <source>Best Sellers Rank</source>
        <translation>畅销排名</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Bestseller</source>
        <translation>畅销榜</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>商品</translation>
    </message>
</context>
<context>
    <name>InputList</name>
    <message>
        <source>%1 of %2 inputs did not become tasks:</source>
        <translation>%2 个输入中有 %1 个未能创建任务:</translation>
    </message>
    <message>
        <source>Line %1, &quot;%2&quot;: %3</source>
        <translation>第 %1 行, &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>... and %1 more, listed in the log.</source>
        <translation>... 另有 %1 个, 详见日志。</translation>
    </message>
</context>
<context>
    <name>Listing</name>
    <message>
        <source>counting…</source>
        <translation>正在计数…</translation>
    </message>
    <message>
        <source>Total Results</source>
        <translation>结果总数</translation>
    </message>
    <message>
        <source>Current Page</source>
        <translation>当前页</translation>
    </message>
    <message>
        <source>Total Pages</source>
        <translation>总页数</translation>
    </message>
    <message>
        <source>Get results count failed!</source>
        <translation>获取结果数失败!</translation>
    </message>
    <message>
        <source>Get review rating count failed!</source>
        <translation>获取评论评分数失败!</translation>
    </message>
    <message>
        <source>Please input keywords!</source>
        <translation>请输入关键词!</translation>
    </message>
    <message>
        <source>Please input page number!</source>
        <translation>请输入页码!</translation>
    </message>
    <message>
        <source>Page number fall outside of range</source>
        <translation>页码超出范围</translation>
    </message>
    <message>
        <source>Listing…</source>
        <translation>正在列出…</translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>DEBUG</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>CRITICAL</source>
        <translation>严重</translation>
    </message>
    <message>
        <source>FATAL</source>
        <translation>致命</translation>
    </message>
</context>
<context>
    <name>MessageBoxNotifier</name>
    <message>
        <source>Messages while the crawl ran: %1</source>
        <translation>爬取期间的消息: %1</translation>
    </message>
</context>
<context>
    <name>NetworkSettingsPanel</name>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Proxy:</source>
        <translation>代理:</translation>
    </message>
    <message>
        <source>Proxy Host:</source>
        <translation>代理主机:</translation>
    </message>
    <message>
        <source>Proxy Port:</source>
        <translation>代理端口:</translation>
    </message>
    <message>
        <source>Proxy User:</source>
        <translation>代理用户名:</translation>
    </message>
    <message>
        <source>Proxy Password:</source>
        <translation>代理密码:</translation>
    </message>
    <message>
        <source>Signed In:</source>
        <translation>已登录:</translation>
    </message>
    <message>
        <source>No proxy</source>
        <translation>不使用代理</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>超文本传输协议代理</translation>
    </message>
    <message>
        <source>SOCKS5</source>
        <translation>套接字代理（第五版）</translation>
    </message>
    <message>
        <source>Select Proxy</source>
        <translation>选择代理</translation>
    </message>
    <message>
        <source>Storefronts with a signed-in session (Options → Sign out of storefront removes one)</source>
        <translation>已登录会话的店铺（选项 → 退出店铺登录 可删除其中一个）</translation>
    </message>
    <message>
        <source>Delivering To:</source>
        <translation>当前配送至:</translation>
    </message>
    <message>
        <source>The delivery place each storefront with a session showed last</source>
        <translation>每个有会话的站点最近显示的配送地点</translation>
    </message>
    <message>
        <source>Delivery Places:</source>
        <translation>配送地点:</translation>
    </message>
    <message>
        <source>One storefront a line, e.g. US: 10001 or GB: Germany</source>
        <translation>每行一个站点，例如 US: 10001 或 GB: Germany</translation>
    </message>
    <message>
        <source>A storefront code, a colon and a ZIP code, a postcode or a country; the place is set on the storefront before its pages are fetched</source>
        <translation>站点代码、冒号，再加邮编或国家；抓取该站点的页面之前会先在站点上设置该地点</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>ParseDispatcher</name>
    <message>
        <source>Parse page</source>
        <translation>解析页面</translation>
    </message>
    <message>
        <source>still parsing after %1 ms, given up</source>
        <translation>%1 毫秒后仍在解析, 已放弃</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>任务</translation>
    </message>
    <message>
        <source>query task info failed</source>
        <translation>查询任务信息失败</translation>
    </message>
    <message>
        <source>query requests info failed</source>
        <translation>查询请求信息失败</translation>
    </message>
    <message>
        <source>Create html doc from memory failed</source>
        <translation>从内存创建 HTML 文档失败</translation>
    </message>
    <message>
        <source>the storefront asked for a captcha</source>
        <translation>店铺要求输入验证码</translation>
    </message>
    <message>
        <source>no results on this page</source>
        <translation>此页没有结果</translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation>任务ID</translation>
    </message>
    <message>
        <source>RequestID</source>
        <translation>请求ID</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Save request</source>
        <translation>保存请求</translation>
    </message>
    <message>
        <source>create request failed</source>
        <translation>创建请求失败</translation>
    </message>
    <message>
        <source>Parse search page</source>
        <translation>解析搜索页</translation>
    </message>
    <message>
        <source>Parse bestseller page</source>
        <translation>解析畅销榜页</translation>
    </message>
    <message>
        <source>Parse product page</source>
        <translation>解析商品页</translation>
    </message>
    <message>
        <source>Parse advertisement page</source>
        <translation>解析广告页</translation>
    </message>
    <message>
        <source>query question info failed</source>
        <translation>查询问答信息失败</translation>
    </message>
    <message>
        <source>query review info failed</source>
        <translation>查询评论信息失败</translation>
    </message>
    <message>
        <source>Parse reviews page</source>
        <translation>解析评论页</translation>
    </message>
    <message>
        <source>Create reviews count failed!</source>
        <translation>创建评论数失败!</translation>
    </message>
    <message>
        <source>%1 reviews updated!</source>
        <translation>已更新 %1 条评论!</translation>
    </message>
    <message>
        <source>Parse questions page</source>
        <translation>解析问答页</translation>
    </message>
    <message>
        <source>%1 questions updated!</source>
        <translation>已更新 %1 条问答!</translation>
    </message>
    <message>
        <source>Parse images page</source>
        <translation>解析图片页</translation>
    </message>
    <message>
        <source>create image request failed</source>
        <translation>创建图片请求失败</translation>
    </message>
    <message>
        <source>no image found</source>
        <translation>未找到图片</translation>
    </message>
    <message>
        <source>this item is no longer available</source>
        <translation>此商品已下架</translation>
    </message>
    <message>
        <source>save search item failed</source>
        <translation>保存搜索条目失败</translation>
    </message>
    <message>
        <source>Save search item</source>
        <translation>保存搜索条目</translation>
    </message>
    <message>
        <source>save bestseller item failed</source>
        <translation>保存畅销榜条目失败</translation>
    </message>
    <message>
        <source>Save bestseller item</source>
        <translation>保存畅销榜条目</translation>
    </message>
    <message>
        <source>save product item failed</source>
        <translation>保存商品条目失败</translation>
    </message>
    <message>
        <source>Save product item</source>
        <translation>保存商品条目</translation>
    </message>
    <message>
        <source>save advertisement item failed</source>
        <translation>保存广告条目失败</translation>
    </message>
    <message>
        <source>Save advertisement item</source>
        <translation>保存广告条目</translation>
    </message>
    <message>
        <source>save review item failed</source>
        <translation>保存评论条目失败</translation>
    </message>
    <message>
        <source>Save reviews item</source>
        <translation>保存评论条目</translation>
    </message>
    <message>
        <source>save question item failed</source>
        <translation>保存问答条目失败</translation>
    </message>
    <message>
        <source>Save questions item</source>
        <translation>保存问答条目</translation>
    </message>
    <message>
        <source>the storefront asked to sign in</source>
        <translation>店铺要求登录</translation>
    </message>
    <message>
        <source>the page does not exist</source>
        <translation>页面不存在</translation>
    </message>
    <message>
        <source>Check delivery place</source>
        <translation>检查配送地点</translation>
    </message>
    <message>
        <source>Delivery</source>
        <translation>配送</translation>
    </message>
    <message>
        <source>Storefront</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>the storefront shows its prices for a place outside its country</source>
        <translation>站点按其国家以外的配送地点显示价格</translation>
    </message>
    <message>
        <source>stopped while it was parsed, discarded</source>
        <translation>解析时已停止，已丢弃</translation>
    </message>
    <message>
        <source>the storefront answered an error page</source>
        <translation>店铺返回了错误页面</translation>
    </message>
    <message>
        <source>the storefront served no further reviews pages</source>
        <translation>店铺未提供更多评论页面</translation>
    </message>
    <message>
        <source>the storefront serves no reviews listing past ten pages; older reviews of it were not read</source>
        <translation>店铺的评论列表最多只提供十页；更早的评论未能读取</translation>
    </message>
    <message>
        <source>the storefront shows only a limited selection of reviews; sign in and start the task again to read them all</source>
        <translation>店铺只显示部分评论；请登录后重新启动任务以读取全部评论</translation>
    </message>
    <message>
        <source>%1 row stored, %2 in all</source>
        <translation>本页存储 %1 条，共 %2 条</translation>
    </message>
    <message>
        <source>%1 rows stored, %2 in all</source>
        <translation>本页存储 %1 条，共 %2 条</translation>
    </message>
    <message>
        <source>Order reviews</source>
        <translation>排列评论</translation>
    </message>
</context>
<context>
    <name>ProgressTexts</name>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分钟</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分钟</translation>
    </message>
    <message>
        <source>next download in %1</source>
        <translation>%1 后下载下一个</translation>
    </message>
    <message>
        <source>1 request left</source>
        <translation>剩余 1 个请求</translation>
    </message>
    <message>
        <source>%1 requests left</source>
        <translation>剩余 %1 个请求</translation>
    </message>
    <message>
        <source>%1, about %2</source>
        <translation>%1，约 %2</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 行</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>page %1 of at most %2, %3</source>
        <translation>第 %1 页，最多 %2 页，%3</translation>
    </message>
    <message>
        <source>page %1, %2</source>
        <translation>第 %1 页，%2</translation>
    </message>
    <message>
        <source>1 image left</source>
        <translation>剩余 1 张图片</translation>
    </message>
    <message>
        <source>%1 images left</source>
        <translation>剩余 %1 张图片</translation>
    </message>
    <message>
        <source>Creating tasks: %1 of %2</source>
        <translation>正在创建任务：%1 / %2</translation>
    </message>
    <message>
        <source>Waiting out a captcha until %1</source>
        <translation>遇到验证码，等待至 %1</translation>
    </message>
</context>
<context>
    <name>RankDialog</name>
    <message>
        <source>Ranks for &quot;%1&quot; on %2</source>
        <translation>“%1”在 %2 的排名</translation>
    </message>
    <message>
        <source>Crawl</source>
        <translation>抓取</translation>
    </message>
    <message>
        <source>Organic rank</source>
        <translation>自然排名</translation>
    </message>
    <message>
        <source>%1 (ad)</source>
        <translation>%1（广告）</translation>
    </message>
    <message>
        <source>Brand</source>
        <translation>品牌</translation>
    </message>
    <message>
        <source>Cards</source>
        <translation>商品数</translation>
    </message>
    <message>
        <source>Share of the first page</source>
        <translation>首页占比</translation>
    </message>
    <message>
        <source>No crawl of this keyword is stored yet</source>
        <translation>尚未保存此关键词的抓取</translation>
    </message>
    <message>
        <source>%1 points of %2 ASINs</source>
        <translation>%2 个 ASIN 的 %1 个数据点</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>ASIN</source>
        <translation>ASIN</translation>
    </message>
    <message>
        <source>Sponsored position</source>
        <translation>广告位置</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>No point to export</source>
        <translation>没有可导出的数据点</translation>
    </message>
    <message>
        <source>Export Ranks</source>
        <translation>导出排名</translation>
    </message>
    <message>
        <source>CSV(*.csv)</source>
        <translation>CSV(*.csv)</translation>
    </message>
    <message>
        <source>Exported %1 points to %2</source>
        <translation>已导出 %1 个数据点到 %2</translation>
    </message>
</context>
<context>
    <name>RepeatDialog</name>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>重复:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>星期:</translation>
    </message>
    <message>
        <source>At:</source>
        <translation>时间:</translation>
    </message>
</context>
<context>
    <name>RepeatTexts</name>
    <message>
        <source>Never</source>
        <translation>不重复</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Repeat Day</source>
        <translation>重复日</translation>
    </message>
    <message>
        <source>Repeat At</source>
        <translation>重复时间</translation>
    </message>
    <message>
        <source>Next Run</source>
        <translation>下次运行</translation>
    </message>
</context>
<context>
    <name>Scheduler</name>
    <message>
        <source>Never</source>
        <translation>不重复</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Set repeat</source>
        <translation>设置重复</translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation>任务ID</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>At</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Next Run</source>
        <translation>下次运行</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>到期</translation>
    </message>
    <message>
        <source>Repeat task</source>
        <translation>重复任务</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>已跳过</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>the run before is still going</source>
        <translation>上一次运行仍在进行</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Max Retry Count should not lower than</source>
        <translation>最大重试次数（次）不应低于</translation>
    </message>
    <message>
        <source>Max Crawl Depth should not lower than</source>
        <translation>最大爬取深度（页）不应低于</translation>
    </message>
    <message>
        <source>Requests Interval should not lower than</source>
        <translation>请求间隔（秒）不应低于</translation>
    </message>
    <message>
        <source>Wall Cool-down should not lower than</source>
        <translation>拦截冷却（分钟）不应低于</translation>
    </message>
    <message>
        <source>Wall Cool-down should not higher than</source>
        <translation>拦截冷却（分钟）不应高于</translation>
    </message>
    <message>
        <source>Parse headers failed!</source>
        <translation>解析请求头失败!</translation>
    </message>
    <message>
        <source>Parse delivery places failed!</source>
        <translation>解析配送地点失败!</translation>
    </message>
    <message>
        <source>Delivery place not understood: %1 (a line is a storefront code, a colon and a ZIP code, a postcode or a country)</source>
        <translation>无法识别的配送地点: %1 (每行为站点代码、冒号，再加邮编或国家)</translation>
    </message>
    <message>
        <source>Proxy Host should not be empty</source>
        <translation>代理主机不应为空</translation>
    </message>
    <message>
        <source>Proxy Port should not lower than</source>
        <translation>代理端口不应低于</translation>
    </message>
    <message>
        <source>Proxy Port should not higher than</source>
        <translation>代理端口不应高于</translation>
    </message>
    <message>
        <source>%1 %2 !</source>
        <comment>a refused setting: its sentence and its bound</comment>
        <translation>%1 %2!</translation>
    </message>
    <message>
        <source>%1 !</source>
        <comment>a refused setting: its sentence</comment>
        <translation>%1!</translation>
    </message>
    <message>
        <source>User agent not well formed: %1 (a browser writes it as Name/version tokens and comments in parentheses)</source>
        <translation>用户代理格式不正确：%1（浏览器写作“名称/版本”记号和括号中的注释）</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>%1, %2 refreshes the page</source>
        <translation>%1, %2 刷新页面</translation>
    </message>
</context>
<context>
    <name>SignInWindow</name>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>Sign in to storefront</source>
        <translation>登录店铺</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>WatchMonitor</name>
    <message>
        <source>no storefront %1</source>
        <translation>没有站点 %1</translation>
    </message>
    <message>
        <source>%1 is no ASIN</source>
        <translation>%1 不是 ASIN</translation>
    </message>
    <message>
        <source>a keyword watch needs the keyword and the ASINs to track</source>
        <translation>关键词监控需要关键词和要跟踪的 ASIN</translation>
    </message>
    <message>
        <source>no start page for %1</source>
        <translation>%1 没有起始页面</translation>
    </message>
    <message>
        <source>the watch was not stored</source>
        <translation>监控未能保存</translation>
    </message>
    <message>
        <source>Watch %1 added: %2 on %3, task %4</source>
        <translation>已添加监控 %1：%3 上的 %2，任务 %4</translation>
    </message>
    <message>
        <source>Watch %1 removed</source>
        <translation>已移除监控 %1</translation>
    </message>
    <message>
        <source>Watch %1: its state was not stored</source>
        <translation>监控 %1：状态未能保存</translation>
    </message>
    <message>
        <source>Watch %1: a change is read once more before it alerts</source>
        <translation>监控 %1：变化在提醒前再读取一次</translation>
    </message>
    <message>
        <source>Watch %1: the second read was not queued</source>
        <translation>监控 %1：第二次读取未能排队</translation>
    </message>
    <message>
        <source>Watch %1: the ranks were not stored</source>
        <translation>监控 %1：排名未能保存</translation>
    </message>
    <message>
        <source>%1/5 stars: %2</source>
        <translation>%1/5 星：%2</translation>
    </message>
    <message>
        <source>Watch %1: the alert was not stored</source>
        <translation>监控 %1：提醒未能保存</translation>
    </message>
    <message>
        <source>Alert: %1</source>
        <translation>提醒：%1</translation>
    </message>
    <message>
        <source>in stock</source>
        <translation>有货</translation>
    </message>
    <message>
        <source>out of stock</source>
        <translation>缺货</translation>
    </message>
    <message>
        <source>not on the first page</source>
        <translation>不在首页</translation>
    </message>
    <message>
        <source>price at or below the target</source>
        <translation>价格达到目标</translation>
    </message>
    <message>
        <source>price drop</source>
        <translation>降价</translation>
    </message>
    <message>
        <source>back in stock</source>
        <translation>恢复有货</translation>
    </message>
    <message>
        <source>best sellers rank better</source>
        <translation>畅销排名上升</translation>
    </message>
    <message>
        <source>best sellers rank worse</source>
        <translation>畅销排名下降</translation>
    </message>
    <message>
        <source>enters the first page</source>
        <translation>进入首页</translation>
    </message>
    <message>
        <source>leaves the first page</source>
        <translation>离开首页</translation>
    </message>
    <message>
        <source>moves on the first page</source>
        <translation>首页排名变动</translation>
    </message>
    <message>
        <source>new low-star review</source>
        <translation>新的低星评论</translation>
    </message>
    <message>
        <source>%1 for &quot;%2&quot; on %3</source>
        <translation>%3 上“%2”的 %1</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%2 上的 %1</translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1：%2，%3</translation>
    </message>
    <message>
        <source>%1: %2, %3 → %4</source>
        <translation>%1：%2，%3 → %4</translation>
    </message>
    <message>
        <source>Task %1 is back from the Trash, but its watch %2 (%3 on %4) was removed: the task no longer repeats or raises alerts. Add the watch again to watch it.</source>
        <translation>任务 %1 已从回收站恢复，但其监控 %2（%4 上的 %3）已被移除：该任务不再重复，也不再提醒。要继续监控，请重新添加监控。</translation>
    </message>
</context>
<context>
    <name>WatchPanel</name>
    <message>
        <source>off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Product or keyword</source>
        <translation>商品或关键词</translation>
    </message>
    <message>
        <source>Tracked ASINs</source>
        <translation>跟踪的 ASIN</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>规则</translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation>任务ID</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>监控</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>规则</translation>
    </message>
    <message>
        <source>ASIN</source>
        <translation>ASIN</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>旧值</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>新值</translation>
    </message>
    <message>
        <source>First read</source>
        <translation>第一次读取</translation>
    </message>
    <message>
        <source>Second read</source>
        <translation>第二次读取</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Ranks</source>
        <translation>排名</translation>
    </message>
    <message>
        <source>New watch</source>
        <translation>新建监控</translation>
    </message>
    <message>
        <source>Product (ASIN)</source>
        <translation>商品（ASIN）</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>关键词</translation>
    </message>
    <message>
        <source>an ASIN, or the keyword</source>
        <translation>一个 ASIN 或关键词</translation>
    </message>
    <message>
        <source>a keyword&apos;s ASINs to track, separated by commas</source>
        <translation>关键词下要跟踪的 ASIN，用逗号分隔</translation>
    </message>
    <message>
        <source>from the previous crawl</source>
        <translation>相对上次抓取</translation>
    </message>
    <message>
        <source>from the lowest of 30 days</source>
        <translation>相对 30 天最低价</translation>
    </message>
    <message>
        <source>back in stock</source>
        <translation>恢复有货</translation>
    </message>
    <message>
        <source>out of stock</source>
        <translation>缺货</translation>
    </message>
    <message>
        <source>enters or leaves the first page</source>
        <translation>进入或离开首页</translation>
    </message>
    <message>
        <source>Add watch</source>
        <translation>添加监控</translation>
    </message>
    <message>
        <source>at or below</source>
        <translation>不高于</translation>
    </message>
    <message>
        <source>or a drop of at least</source>
        <translation>或降幅至少</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>Stock</source>
        <translation>库存</translation>
    </message>
    <message>
        <source>better than</source>
        <translation>优于</translation>
    </message>
    <message>
        <source>worse than</source>
        <translation>差于</translation>
    </message>
    <message>
        <source>a new review of at most (stars)</source>
        <translation>新评论最多（星）</translation>
    </message>
    <message>
        <source>Best sellers rank</source>
        <translation>畅销排名</translation>
    </message>
    <message>
        <source>moves by at least (places)</source>
        <translation>移动至少（名）</translation>
    </message>
    <message>
        <source>Webhook (HTTPS): each alert is sent as JSON</source>
        <translation>Webhook（HTTPS）：每条提醒以 JSON 发送</translation>
    </message>
    <message>
        <source>a secret is kept; type to replace it</source>
        <translation>已保存密钥；输入新值以替换</translation>
    </message>
    <message>
        <source>secret (optional, signs the body)</source>
        <translation>密钥（可选，用于签名）</translation>
    </message>
    <message>
        <source>Save webhook</source>
        <translation>保存 Webhook</translation>
    </message>
    <message>
        <source>price at or below %1</source>
        <translation>价格不高于 %1</translation>
    </message>
    <message>
        <source>drop of %1% from the lowest of 30 days</source>
        <translation>较 30 天最低价下降 %1%</translation>
    </message>
    <message>
        <source>drop of %1% from the previous crawl</source>
        <translation>较上次抓取下降 %1%</translation>
    </message>
    <message>
        <source>rank better than %1</source>
        <translation>排名优于 %1</translation>
    </message>
    <message>
        <source>rank worse than %1</source>
        <translation>排名差于 %1</translation>
    </message>
    <message>
        <source>review of %1 stars or fewer</source>
        <translation>%1 星及以下的评论</translation>
    </message>
    <message>
        <source>moves by %1 places</source>
        <translation>移动 %1 名</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>商品</translation>
    </message>
    <message>
        <source>The watch %1 was not removed</source>
        <translation>监控 %1 未能移除</translation>
    </message>
    <message>
        <source>Choose a keyword watch to see its ranks</source>
        <translation>请选择一个关键词监控以查看其排名</translation>
    </message>
    <message>
        <source>The webhook takes an https:// address</source>
        <translation>Webhook 只接受 https:// 地址</translation>
    </message>
    <message>
        <source> Watches</source>
        <translation> 监控</translation>
    </message>
    <message>
        <source>The watches are not available: their tables could not be opened.</source>
        <translation>监控不可用：无法打开其数据表。</translation>
    </message>
</context>
<context>
    <name>Webhook</name>
    <message>
        <source>Webhook alert sent to %1</source>
        <translation>Webhook 提醒已发送到 %1</translation>
    </message>
    <message>
        <source>Webhook alert to %1 failed (%2), trying once more</source>
        <translation>发送到 %1 的 Webhook 提醒失败（%2），再试一次</translation>
    </message>
    <message>
        <source>Webhook alert to %1 failed again (%2), not sent</source>
        <translation>发送到 %1 的 Webhook 提醒再次失败（%2），未发送</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>The data folder %1 cannot be written: it is read-only or full. Nothing can be saved until it can be written; the rows already stored are shown as they are.</source>
        <translation>数据文件夹 %1 无法写入: 它是只读的或已满。在可以写入之前无法保存任何内容; 已保存的数据照常显示。</translation>
    </message>
    <message>
        <source>The database file %1 cannot be opened with this machine&apos;s key: it was most likely written on another machine, or this machine&apos;s identity has changed. The file is left untouched; move it elsewhere to start with an empty database, or open it on the machine that wrote it.</source>
        <translation>无法用本机的密钥打开数据库文件 %1: 它很可能是在另一台机器上写入的, 或者本机的标识已经改变。该文件保持原样; 将其移到别处即可从空数据库开始, 或在写入它的机器上打开它。</translation>
    </message>
    <message>
        <source>The file %1 is not a database this program can read: it is damaged, unencrypted or another kind of file. The file is left untouched; move it elsewhere to start with an empty database.</source>
        <translation>文件 %1 不是本程序可读取的数据库: 它已损坏、未加密或是其他类型的文件。该文件保持原样; 将其移到别处即可从空数据库开始。</translation>
    </message>
    <message>
        <source>Failure Reason</source>
        <translation>失败原因</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>任务</translation>
    </message>
    <message>
        <source>Resume now</source>
        <translation>立即恢复</translation>
    </message>
    <message>
        <source>Select Site</source>
        <translation>选择站点</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>澳大利亚</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>巴西</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>加拿大</translation>
    </message>
    <message>
        <source>China</source>
        <translation>中国</translation>
    </message>
    <message>
        <source>France</source>
        <translation>法国</translation>
    </message>
    <message>
        <source>Germany</source>
        <translation>德国</translation>
    </message>
    <message>
        <source>India</source>
        <translation>印度</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>意大利</translation>
    </message>
    <message>
        <source>Japan</source>
        <translation>日本</translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation>墨西哥</translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation>荷兰</translation>
    </message>
    <message>
        <source>Poland</source>
        <translation>波兰</translation>
    </message>
    <message>
        <source>Saudi Arabia</source>
        <translation>沙特阿拉伯</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>新加坡</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>西班牙</translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation>瑞典</translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation>土耳其</translation>
    </message>
    <message>
        <source>United Arab Emirates</source>
        <translation>阿联酋</translation>
    </message>
    <message>
        <source>United Kingdom</source>
        <translation>英国</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>美国</translation>
    </message>
    <message>
        <source>Select Entry</source>
        <translation>选择入口</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Bestseller</source>
        <translation>畅销榜</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>商品</translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation>广告</translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>问答</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Input Keywords or Type a URL</source>
        <translation>输入关键词或 URL</translation>
    </message>
    <message>
        <source>New Task</source>
        <translation>新建任务</translation>
    </message>
    <message>
        <source>Options Menu</source>
        <translation>选项菜单</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>任务</translation>
    </message>
    <message>
        <source>Requests</source>
        <translation>请求</translation>
    </message>
    <message>
        <source> Data</source>
        <translation> 数据</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>运行中</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>回收站</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Input Keywords</source>
        <translation>输入关键词</translation>
    </message>
    <message>
        <source>Find Task</source>
        <translation>查找任务</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Page Size</source>
        <translation>每页条数</translation>
    </message>
    <message>
        <source>First Page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>End Page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Page Number</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>Goto Page</source>
        <translation>跳转到页</translation>
    </message>
    <message>
        <source>Find Request</source>
        <translation>查找请求</translation>
    </message>
    <message>
        <source>Select Data Table</source>
        <translation>选择数据表</translation>
    </message>
    <message>
        <source>TaskID</source>
        <translation>任务ID</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>关键词</translation>
    </message>
    <message>
        <source>Date Start</source>
        <translation>开始日期</translation>
    </message>
    <message>
        <source>To</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Date End</source>
        <translation>结束日期</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>Export Data to File</source>
        <translation>导出数据到文件</translation>
    </message>
    <message>
        <source>ASIN</source>
        <translation>ASIN</translation>
    </message>
    <message>
        <source>Find Logs</source>
        <translation>查找日志</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>查找上一个</translation>
    </message>
    <message>
        <source>Upwards</source>
        <translation>向上</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>查找下一个</translation>
    </message>
    <message>
        <source>Downwards</source>
        <translation>向下</translation>
    </message>
    <message>
        <source>Case Sensitive</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <source> General</source>
        <translation> 常规</translation>
    </message>
    <message>
        <source> Downloader</source>
        <translation> 下载器</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Default Website:</source>
        <translation>默认站点:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言:</translation>
    </message>
    <message>
        <source>Select Language</source>
        <translation>选择语言</translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation>主题:</translation>
    </message>
    <message>
        <source>Select Theme</source>
        <translation>选择主题</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>棕色</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Startup:</source>
        <translation>启动:</translation>
    </message>
    <message>
        <source>Autorun program when startup</source>
        <translation>开机时自动运行程序</translation>
    </message>
    <message>
        <source>Unfinished Tasks:</source>
        <translation>未完成任务:</translation>
    </message>
    <message>
        <source>Autorun unfinished tasks when startup</source>
        <translation>启动时自动运行未完成任务</translation>
    </message>
    <message>
        <source>Close Button:</source>
        <translation>关闭按钮:</translation>
    </message>
    <message>
        <source>Minimize on system tray</source>
        <translation>最小化到系统托盘</translation>
    </message>
    <message>
        <source>Downloader</source>
        <translation>下载器</translation>
    </message>
    <message>
        <source>Max Retry Count:</source>
        <translation>最大重试次数:</translation>
    </message>
    <message>
        <source>Max Crawl Depth:</source>
        <translation>最大爬取深度:</translation>
    </message>
    <message>
        <source>Requests Interval:</source>
        <translation>请求间隔:</translation>
    </message>
    <message>
        <source>Wall Cool-down:</source>
        <translation>拦截冷却:</translation>
    </message>
    <message>
        <source>Minutes the queue waits after a captcha or sign-in page (1 to 120), doubled on each such page in a row, at most 2 hours</source>
        <translation>遇到验证码或登录页面后队列等待的分钟数 (1 到 120), 连续每遇到一次加倍, 最多 2 小时</translation>
    </message>
    <message>
        <source>Headers:</source>
        <translation>请求头:</translation>
    </message>
    <message>
        <source>User Agents:</source>
        <translation>用户代理:</translation>
    </message>
    <message>
        <source>Images Path:</source>
        <translation>图片路径:</translation>
    </message>
    <message>
        <source>Logs Path:</source>
        <translation>日志路径:</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Please input search keywords!</source>
        <translation>请输入搜索关键词!</translation>
    </message>
    <message>
        <source>global ratings</source>
        <translation>个全球评分</translation>
    </message>
    <message>
        <source>global reviews</source>
        <translation>条全球评论</translation>
    </message>
    <message>
        <source>Create directory %1 failed!</source>
        <translation>创建目录 %1 失败!</translation>
    </message>
    <message>
        <source>Change language completed, take effect next time!</source>
        <translation>语言已更改，程序将立即重新启动以使用新语言!</translation>
    </message>
    <message>
        <source> Settings</source>
        <translation> 设置</translation>
    </message>
    <message>
        <source> About</source>
        <translation> 关于</translation>
    </message>
    <message>
        <source> Help</source>
        <translation> 帮助</translation>
    </message>
    <message>
        <source> Restore Window</source>
        <translation> 还原窗口</translation>
    </message>
    <message>
        <source> Quit</source>
        <translation> 退出</translation>
    </message>
    <message>
        <source>Please input words</source>
        <translation>请输入内容</translation>
    </message>
    <message>
        <source>Save task</source>
        <translation>保存任务</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>入口</translation>
    </message>
    <message>
        <source>Save request</source>
        <translation>保存请求</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Export Data to Excel</source>
        <translation>导出数据到 Excel</translation>
    </message>
    <message>
        <source>Excel Workbook(*.xlsx);;Excel 97-2003 Workbook(*.xls);;CSV(*.csv);;JSON Lines(*.jsonl)</source>
        <translation>Excel 工作簿(*.xlsx);;Excel 97-2003 工作簿(*.xls);;CSV(*.csv);;JSON Lines(*.jsonl)</translation>
    </message>
    <message>
        <source>all rows</source>
        <translation>全部行</translation>
    </message>
    <message>
        <source>Nothing to export under this filter</source>
        <translation>此筛选条件下没有可导出的数据</translation>
    </message>
    <message>
        <source>Exporting rows...</source>
        <translation>正在导出数据行...</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 rows</source>
        <translation>
            <numerusform>%1 / %2 行</numerusform>
        </translation>
    </message>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>行数</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message numerus="yes">
        <source>Exported %1 rows of %2 (%3)</source>
        <translation>
            <numerusform>已导出 %1 行 %2 数据 (%3)</numerusform>
        </translation>
    </message>
    <message>
        <source>Export data</source>
        <translation>导出数据</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Export cancelled, nothing written</source>
        <translation>导出已取消，未写入任何文件</translation>
    </message>
    <message>
        <source>Export data to</source>
        <translation>导出数据到</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Create cache directory failed!</source>
        <translation>创建缓存目录失败!</translation>
    </message>
    <message>
        <source>Create data directory failed!</source>
        <translation>创建数据目录失败!</translation>
    </message>
    <message>
        <source>Task is pending in queue!</source>
        <translation>任务正在队列中等待!</translation>
    </message>
    <message>
        <source>Task is running already!</source>
        <translation>任务已在运行!</translation>
    </message>
    <message>
        <source>Task is running in queue!</source>
        <translation>任务正在队列中运行!</translation>
    </message>
    <message>
        <source>Task is wating for parsing!</source>
        <translation>任务正在等待解析!</translation>
    </message>
    <message>
        <source>Task is parsing now!</source>
        <translation>任务正在解析!</translation>
    </message>
    <message>
        <source>Current Task is deleted! Do you confirm restart it?</source>
        <translation>当前任务已删除!确定要重新启动吗?</translation>
    </message>
    <message>
        <source>Current Task is pedding in queue! Do you confirm stop it?</source>
        <translation>当前任务正在队列中等待!确定要停止吗?</translation>
    </message>
    <message>
        <source>Current Task is still running! Do you confirm stop it?</source>
        <translation>当前任务仍在运行!确定要停止吗?</translation>
    </message>
    <message>
        <source>Task has been finished already!</source>
        <translation>任务已经完成!</translation>
    </message>
    <message>
        <source>Task has been stopped already!</source>
        <translation>任务已经停止!</translation>
    </message>
    <message>
        <source>Task has been deleted already!</source>
        <translation>任务已经删除!</translation>
    </message>
    <message>
        <source>Task has been failed already!</source>
        <translation>任务已经失败!</translation>
    </message>
    <message>
        <source>Current Task is pedding in queue! Do you confirm delete it?</source>
        <translation>当前任务正在队列中等待!确定要删除吗?</translation>
    </message>
    <message>
        <source>Current Task is still running! Do you confirm delete?</source>
        <translation>当前任务仍在运行!确定要删除吗?</translation>
    </message>
    <message>
        <source>Task is pending in queue already!</source>
        <translation>任务已在队列中等待!</translation>
    </message>
    <message>
        <source>Task is waiting for parsing!</source>
        <translation>任务正在等待解析!</translation>
    </message>
    <message>
        <source>Current Task is pending in queue! Do you confirm delete it?</source>
        <translation>当前任务正在队列中等待!确定要删除吗?</translation>
    </message>
    <message>
        <source>Task has been deleted!</source>
        <translation>任务已被删除!</translation>
    </message>
    <message>
        <source>Current Task is still running! Do you confirm delete it?</source>
        <translation>当前任务仍在运行!确定要删除吗?</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>RequestID</source>
        <translation>请求ID</translation>
    </message>
    <message>
        <source>Input String</source>
        <translation>输入内容</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Status Code</source>
        <translation>状态码</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Speed (KB/s)</source>
        <translation>速度 (KB/s)</translation>
    </message>
    <message>
        <source>Elapsed Time (ms)</source>
        <translation>耗时 (ms)</translation>
    </message>
    <message>
        <source>Retry Count</source>
        <translation>重试次数</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>更新时间</translation>
    </message>
    <message>
        <source>Rank</source>
        <translation>排名</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>货币</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>Product Score</source>
        <translation>商品评分</translation>
    </message>
    <message>
        <source>Reviews Count</source>
        <translation>评论数</translation>
    </message>
    <message>
        <source>Sponsor</source>
        <translation>赞助</translation>
    </message>
    <message>
        <source>Amazon Choice</source>
        <translation>Amazon 之选</translation>
    </message>
    <message>
        <source>Best Seller</source>
        <translation>畅销品</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页码</translation>
    </message>
    <message>
        <source>Rank in Page</source>
        <translation>页内排名</translation>
    </message>
    <message>
        <source>Results Count</source>
        <translation>结果数</translation>
    </message>
    <message>
        <source>Brand</source>
        <translation>品牌</translation>
    </message>
    <message>
        <source>Price List</source>
        <translation>标价</translation>
    </message>
    <message>
        <source>Questions Count</source>
        <translation>问答数</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>颜色选项</translation>
    </message>
    <message>
        <source>Asin Group</source>
        <translation>ASIN 组</translation>
    </message>
    <message>
        <source>Feature Bullets</source>
        <translation>商品要点</translation>
    </message>
    <message>
        <source>Aplus Description</source>
        <translation>A+ 描述</translation>
    </message>
    <message>
        <source>Product Description</source>
        <translation>商品描述</translation>
    </message>
    <message>
        <source>Item Model Number</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>材质</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>表面</translation>
    </message>
    <message>
        <source>Product Dimensions</source>
        <translation>商品尺寸</translation>
    </message>
    <message>
        <source>Item Weight</source>
        <translation>商品重量</translation>
    </message>
    <message>
        <source>Item Package Quantity</source>
        <translation>包装数量</translation>
    </message>
    <message>
        <source>Shipping Weight</source>
        <translation>运输重量</translation>
    </message>
    <message>
        <source>Package Dimensions</source>
        <translation>包装尺寸</translation>
    </message>
    <message>
        <source>Date First Available</source>
        <translation>首次上架日期</translation>
    </message>
    <message>
        <source>Best Sellers Rank</source>
        <translation>畅销排名</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Advertisement Type</source>
        <translation>广告类型</translation>
    </message>
    <message>
        <source>Base ASIN</source>
        <translation>基准 ASIN</translation>
    </message>
    <message>
        <source>Prime</source>
        <translation>Prime</translation>
    </message>
    <message>
        <source>Reviewer Name</source>
        <translation>评论者</translation>
    </message>
    <message>
        <source>Publish Time</source>
        <translation>发布时间</translation>
    </message>
    <message>
        <source>Verified Purchase</source>
        <translation>已验证购买</translation>
    </message>
    <message>
        <source>Review Content</source>
        <translation>评论内容</translation>
    </message>
    <message>
        <source>Reviewer URL</source>
        <translation>评论者 URL</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>回答</translation>
    </message>
    <message>
        <source>Responder</source>
        <translation>回答者</translation>
    </message>
    <message>
        <source>Responder URL</source>
        <translation>回答者 URL</translation>
    </message>
    <message>
        <source>Image URL</source>
        <translation>图片 URL</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Choose the folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Start URL</source>
        <translation>起始 URL</translation>
    </message>
    <message>
        <source>Current Task is pending in queue! Do you confirm delete it?</source>
        <comment>Stop on a pending request</comment>
        <translation>当前任务正在队列中等待!确定要停止吗?</translation>
    </message>
    <message>
        <source>Sign in to storefront…</source>
        <translation>登录店铺…</translation>
    </message>
    <message>
        <source>Sign out of storefront</source>
        <translation>退出店铺登录</translation>
    </message>
    <message>
        <source>Forget all sessions</source>
        <translation>清除所有会话</translation>
    </message>
    <message>
        <source>%1 asked to sign in: use Options → Sign in to storefront, then Start the task again</source>
        <translation>%1 要求登录：请使用 选项 → 登录店铺，然后再次开始任务</translation>
    </message>
    <message>
        <source>Signed out of %1</source>
        <translation>已退出 %1 的登录</translation>
    </message>
    <message>
        <source>Forget the sessions of every storefront?</source>
        <translation>清除所有店铺的会话吗?</translation>
    </message>
    <message>
        <source>Every storefront session is forgotten</source>
        <translation>所有店铺会话已清除</translation>
    </message>
    <message>
        <source>Repeat the selected tasks daily or weekly</source>
        <translation>让选中的任务每天或每周重复运行</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source> Import list…</source>
        <translation> 导入列表…</translation>
    </message>
    <message>
        <source>Import list</source>
        <translation>导入列表</translation>
    </message>
    <message>
        <source>Lists (*.txt *.csv *.tsv);;All files (*)</source>
        <translation>列表 (*.txt *.csv *.tsv);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Open file %1 failed!</source>
        <translation>打开文件 %1 失败!</translation>
    </message>
    <message>
        <source>The list has no inputs!</source>
        <translation>列表中没有输入!</translation>
    </message>
    <message>
        <source>Create %1 tasks?</source>
        <translation>创建 %1 个任务?</translation>
    </message>
    <message>
        <source>The task was not stored.</source>
        <translation>任务未能保存。</translation>
    </message>
    <message>
        <source>Create task</source>
        <translation>创建任务</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>Please select the tasks to repeat!</source>
        <translation>请选择要重复的任务!</translation>
    </message>
    <message>
        <source>Global Ratings</source>
        <translation>全球评分数</translation>
    </message>
    <message>
        <source>Global Reviews</source>
        <translation>全球评论数</translation>
    </message>
    <message>
        <source>A crawl is running. Quit anyway? It goes on at the next start.</source>
        <translation>爬取正在进行。仍要退出吗?下次启动时会继续。</translation>
    </message>
    <message>
        <source>Delete this task? It moves to the Trash.</source>
        <translation>删除此任务?它会移到回收站。</translation>
    </message>
    <message>
        <source>Delete this request? It moves to the Trash.</source>
        <translation>删除此请求?它会移到回收站。</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 已存在。要替换它吗?</translation>
    </message>
    <message>
        <source>Delivery Place</source>
        <translation>配送地点</translation>
    </message>
    <message>
        <source>Carousel ID</source>
        <translation>轮播 ID</translation>
    </message>
    <message>
        <source>Pending Requests</source>
        <translation>待处理请求</translation>
    </message>
    <message>
        <source>Downloaded Requests</source>
        <translation>已下载请求</translation>
    </message>
    <message>
        <source>Current Request</source>
        <translation>当前请求</translation>
    </message>
    <message>
        <source>Blocked by the storefront: resuming at %1</source>
        <translation>被店铺拦截：将于 %1 恢复</translation>
    </message>
    <message>
        <source>no page read yet</source>
        <translation>尚未读取页面</translation>
    </message>
    <message>
        <source>no page read yet (chosen: %1)</source>
        <translation>尚未读取页面 (所选: %1)</translation>
    </message>
    <message>
        <source>A failed download is tried again: a count of N gives N + 2 attempts in all (10 gives 12). The first retry waits the Requests Interval, each later one twice as long as the one before, at most 10 minutes. A page that does not exist (404, 410) is not tried again.</source>
        <translation>下载失败后会再次尝试：设为 N 时共尝试 N + 2 次（10 即 12 次）。第一次重试等待请求间隔，之后每次等待前一次的两倍，最长 10 分钟。不存在的页面（404、410）不再重试。</translation>
    </message>
    <message>
        <source>Review ID</source>
        <translation>评论ID</translation>
    </message>
    <message>
        <source>Helpful Votes</source>
        <translation>有用票数</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>国家</translation>
    </message>
    <message>
        <source>Vine</source>
        <translation>Vine</translation>
    </message>
    <message>
        <source>Image URLs</source>
        <translation>图片URL</translation>
    </message>
    <message>
        <source>Open the folder of the selected image, or the images folder</source>
        <translation>打开所选图片所在的文件夹，未选择时打开图片文件夹</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>文件夹 %1 不存在。</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>缩略图</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>已下载</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>已删除</translation>
    </message>
    <message>
        <source>retries</source>
        <translation>次</translation>
    </message>
    <message>
        <source>pages</source>
        <translation>页</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Put the selected tasks back as they were, with the requests deleted with them</source>
        <translation>将所选任务恢复原状，连同随之删除的请求</translation>
    </message>
    <message>
        <source>Put the selected requests back as they were</source>
        <translation>将所选请求恢复原状</translation>
    </message>
    <message>
        <source>Availability</source>
        <translation>库存状况</translation>
    </message>
    <message>
        <source>Availability State</source>
        <translation>库存状态</translation>
    </message>
    <message>
        <source>Few Left Count</source>
        <translation>仅剩数量</translation>
    </message>
    <message>
        <source>Bought Past Month</source>
        <translation>上月购买量</translation>
    </message>
    <message>
        <source>Sold By</source>
        <translation>卖家</translation>
    </message>
    <message>
        <source>Ships From</source>
        <translation>发货方</translation>
    </message>
    <message>
        <source>Buy Box Price</source>
        <translation>购买框价格</translation>
    </message>
    <message>
        <source>Other Offers Count</source>
        <translation>其他报价数</translation>
    </message>
    <message>
        <source>Other Offers Price</source>
        <translation>其他报价最低价</translation>
    </message>
    <message>
        <source>Coupon Text</source>
        <translation>优惠券</translation>
    </message>
    <message>
        <source>Coupon Kind</source>
        <translation>优惠券类型</translation>
    </message>
    <message>
        <source>Coupon Value</source>
        <translation>优惠券面值</translation>
    </message>
    <message>
        <source>5 Star %</source>
        <translation>5星占比</translation>
    </message>
    <message>
        <source>4 Star %</source>
        <translation>4星占比</translation>
    </message>
    <message>
        <source>3 Star %</source>
        <translation>3星占比</translation>
    </message>
    <message>
        <source>2 Star %</source>
        <translation>2星占比</translation>
    </message>
    <message>
        <source>1 Star %</source>
        <translation>1星占比</translation>
    </message>
    <message>
        <source>Customers Say</source>
        <translation>买家评价摘要</translation>
    </message>
    <message>
        <source>Variant Size</source>
        <translation>变体尺寸</translation>
    </message>
    <message>
        <source>Variant Color</source>
        <translation>变体颜色</translation>
    </message>
    <message>
        <source>Variant Style</source>
        <translation>变体款式</translation>
    </message>
    <message>
        <source>Indexing keywords: %1%</source>
        <translation>正在建立关键词索引：%1%</translation>
    </message>
    <message>
        <source>Watches</source>
        <translation>监控</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 inputs became tasks, the others were left out.</source>
        <translation>已取消：%2 个输入中有 %1 个成为任务，其余的未创建。</translation>
    </message>
    <message>
        <source>Log Lines</source>
        <translation>日志行数</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>vorlent is running already!</source>
        <translation>vorlent 已经在运行!</translation>
    </message>
</context>
</TS>
